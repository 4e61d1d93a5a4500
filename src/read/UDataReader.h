#pragma once

#include "core/UObject.h"

#include <QList>
#include <QPair>
#include <QString>

// A row source: hands the conversion loop one row at a time, every value as text. Rows are
// numbered from 1, columns from 0.
class TDataReader : public TObject {
    PD_CLASS(TDataReader)
public:
    virtual int GetRowIndex();
    virtual QString GetRowDesc();
    virtual bool HasHeaderRow();
    virtual QString GetDescription();
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void Reopen();
    // Opens for a preview of at most rowCount rows; readers that cannot limit open fully.
    virtual void OpenFirst(int rowCount);
    virtual void GotoIndex(int index) = 0;
    virtual bool HasNext() = 0;
    virtual void Next() = 0;
    virtual QString GetFieldName(int index) = 0;
    // The data-access field type name of a column ("ftInteger"), empty when the source has none.
    virtual QString GetFieldTypeName(int /*index*/) { return {}; }
    virtual QString GetValue(int index) = 0;
    // The value as the conversion loop takes it (large objects may be unloaded to files).
    virtual QString FilteredValue(int index);
    virtual int GetRecordCount() = 0;
    virtual int GetFieldCount() = 0;
    virtual bool IsRecordCountUnknown();
    virtual QString GetSourceDesc() = 0;
    virtual QString GetBadFileName() = 0;
    // Per column name: source values the reader could not express and handed over as NULL (zero
    // and partly-zero dates) since the last call, which clears them.
    virtual QList<QPair<QString, int>> TakeNulledValues() { return {}; }

protected:
    bool HeaderRow = false;
    int RowIndex = 0;
};
