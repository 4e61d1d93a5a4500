#pragma once

#include "schema/USqlCreator.h"
#include "write/UDBWriteExecutor.h"

// Multi-row inserts of 100 rows with the values written into the statement text. A batch the
// database refuses is retried row by row: the rows that still fail are reported in FailedRows, the
// others are written.
class TValuesArrayExecutor : public TDBWriteExecutor {
    PD_CLASS(TValuesArrayExecutor)
public:
    void Prepare() override;
    void Finish() override;
    void Write(int rowIndex) override;
    void SetValue(int rowIndex, int fieldIndex, const QString& value) override;

    QString Head;        // the statement up to and including "values"
    QString RowTemplate; // CR LF + one row's values text with placeholders
    TSqlRowTemplate Row; // the row being set
    QStringList Pending; // the rows of the next batch

private:
    void Flush();
    void RetryRowByRow();
    // The row's value list: its trimmed text after the first "(", without the final ")".
    static QString ValueList(const QString& row);
};
