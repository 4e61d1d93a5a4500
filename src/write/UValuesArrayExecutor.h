#pragma once

#include "schema/USqlCreator.h"
#include "write/UDBWriteExecutor.h"
#include "write/UWriteWorker.h"

#include <memory>

// Multi-row inserts of 100 rows with the values written into the statement text. A batch the
// database refuses is retried row by row: the rows that still fail are reported in FailedRows, the
// others are written. Where the connection allows it, a batch runs on a worker thread while the next
// one is converted; its failure is then reported with the next batch, or by Finish.
class TValuesArrayExecutor : public TDBWriteExecutor {
    PD_CLASS(TValuesArrayExecutor)
public:
    TValuesArrayExecutor();
    ~TValuesArrayExecutor() override;
    void Prepare() override;
    void Finish() override;
    void Write(int rowIndex) override;
    void SetValue(int rowIndex, int fieldIndex, const QString& value) override;
    void SetQuery(TUniQuery* query) override;

    QString Head;         // the statement up to and including "values"
    QString RowTemplate;  // CR LF + one row's values text with placeholders
    TSqlRowTemplate Row;  // the row being set
    QStringList Pending;  // the rows of the next batch
    QStringList InFlight; // the rows of the batch the worker runs
    // The strategy's own statement: its texts carry the values, so no parameters are looked for.
    std::unique_ptr<TUniQuery> BatchQuery;

private:
    // Waits for the batch in flight and sends the pending one; raises the errors of rows that failed.
    void Flush();
    void SendPending();
    // Waits for the batch in flight; on failure retries its rows one by one. The errors of the rows
    // that still fail, one line each.
    QString CompleteInFlight();
    QString RetryRowByRow();
    // The row's value list: its trimmed text after the first "(", without the final ")".
    static QString ValueList(const QString& row);

    TWriteWorker Worker; // last member: it waits for its job before the rows go
};
