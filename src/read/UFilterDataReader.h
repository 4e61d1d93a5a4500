#pragma once

#include "read/UDataReader.h"

// A reader that narrows another reader's view; this base passes everything through. The inner
// reader is borrowed and must outlive the wrapper.
class TFilterDataReader : public TDataReader {
    PD_CLASS(TFilterDataReader)
public:
    explicit TFilterDataReader(TDataReader* inner) : Inner(inner) {}

    int GetRowIndex() override;
    QString GetRowDesc() override;
    bool HasHeaderRow() override;
    QString GetDescription() override;
    void Open() override;
    void Close() override;
    void GotoIndex(int index) override;
    bool HasNext() override;
    void Next() override;
    QString GetFieldName(int index) override;
    QString GetValue(int index) override;
    QString FilteredValue(int index) override;
    int GetRecordCount() override;
    int GetFieldCount() override;
    QString GetSourceDesc() override;
    QString GetBadFileName() override;
    QList<QPair<QString, int>> TakeNulledValues() override;

    TDataReader* GetInner() const { return Inner; }

protected:
    TDataReader* Inner;
};
