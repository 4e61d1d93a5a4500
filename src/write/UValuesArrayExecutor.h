#pragma once

#include "statements/USqlCreator.h"
#include "write/UDBWriteExecutor.h"
#include "write/UWriteWorker.h"

#include <deque>
#include <memory>

// Multi-row inserts of 100 rows with the values written into the statement text. A batch the
// database refuses is retried row by row: the rows that still fail are reported in FailedRows, the
// others are written. Where the connection allows it, batches run on a worker thread while the next
// one is converted, each sent as soon as it is full (up to two ahead of the outcome read last); a
// batch's failure is reported with a later batch, or by Finish.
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

    QString Head;                     // the statement up to and including "values"
    QString RowTemplate;              // CR LF + one row's values text with placeholders
    TSqlRowTemplate Row;              // the row being set
    QStringList Pending;              // the rows of the next batch
    std::deque<QStringList> InFlight; // the rows of the batches sent and not yet waited for, oldest first
    // The strategy's own statement: its texts carry the values, so no parameters are looked for.
    std::unique_ptr<TUniQuery> BatchQuery;
    bool Pipelined = false; // batches are sent before the outcome of the one before them is read
    QString SendText;       // the statement being sent, used on the worker only

private:
    // Sends the pending batch and waits for the one before it; raises the errors of rows that failed.
    void Flush();
    void SendPending();
    // Waits for the oldest batch in flight. When it failed, waits for the others too (the connection
    // must be free) and retries the rows of every failed one one by one. The errors of the rows that
    // still fail, one line each.
    QString CompleteOldest();
    QString RetryRowByRow(const QStringList& rows);
    // The row's value list: its trimmed text after the first "(", without the final ")".
    static QString ValueList(const QString& row);

    TWriteWorker Worker; // last member: it waits for its jobs before the rows go
};
