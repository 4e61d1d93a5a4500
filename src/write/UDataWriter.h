#pragma once

#include "core/UObject.h"
#include "format/USampleRows.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class TTableStruct;

// A row sink: receives the rows of the conversion loop one value text at a time
// (BeginRecord, SetValue for every column in order, Write) between BeforeWork and AfterWork.
class TDataWriter : public TObject {
    PD_CLASS(TDataWriter)
public:
    virtual QStringList GetFieldNames() = 0;
    virtual void BeforeWork() {}
    virtual void AfterWork() {}
    virtual void BeginRecord() {}
    virtual void SetValue(int /*index*/, const QString& /*value*/) {}
    virtual void Write() {}
    virtual bool IsBatchWrite() { return false; }
    virtual QString GetFailedRows() { return {}; }
    // Rows lost by the last failed Write: its own row, or for batch writers the rows of GetFailedRows
    // (a batch may fail for many rows at once, or for none when its rows were retried and written).
    virtual int GetFailedRowCount() { return 1; }
    // True when the rows lost by the last failed Write are the ones GetFailedRows gives (a batch, or a
    // transaction the database rolled back), not the current row alone.
    virtual bool FailedRowsInText() { return IsBatchWrite(); }
    // True when the destination can take no more rows: its link is gone.
    virtual bool IsConnectionLost() { return false; }
    virtual QString GetDestDesc() { return {}; }
    virtual bool NeedInitBySourceTableStruct() { return true; }
    virtual void InitBySourceTableStruct(TTableStruct* /*sourceStruct*/) {}
    virtual bool NeedReadSourceSample() { return false; }
    virtual void ReadSourceSample(const TSampleRows& /*sampleRows*/) {}
    // Per column name: texts the sink turned into NULL (null markers such as "null" or "(null)",
    // empty dates such as 1900-01-01) since the last call, which clears them.
    virtual QList<QPair<QString, int>> TakeNulledValues() { return {}; }
    // Per column name: empty texts the sink stores as NULL (Oracle) since the last call, which clears them.
    virtual QList<QPair<QString, int>> TakeEmptyTexts() { return {}; }
};
