#include "write/UValuesArrayExecutor.h"

#include "core/UException.h"
#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"
#include "statements/USqlCreator.h"

#include <utility>
#include <vector>

namespace {
const QString kCRLF = QStringLiteral("\r\n");
const QString kValues = QStringLiteral("values");
constexpr qsizetype kKeptTextChars = 8 * 1024 * 1024;
} // namespace

TValuesArrayExecutor::TValuesArrayExecutor() : BatchQuery(std::make_unique<TUniQuery>()) {
    BatchQuery->ParamCheck = false;
}

TValuesArrayExecutor::~TValuesArrayExecutor() = default;

void TValuesArrayExecutor::SetQuery(TUniQuery* query) {
    TDBWriteExecutor::SetQuery(query);
    BatchQuery->Connection = query->Connection;
}

void TValuesArrayExecutor::Prepare() {
    BatchSize = 100;
    // A plain insert, never "insert ignore": ignoring would turn refused rows into warnings, and such
    // rows would be counted as written while they are missing from the table.
    const QString sql = SqlCreator->GetWriteSql();
    // Split after the builder's own head: a table or column name that holds the word "values", even
    // on a line of its own, must not split the statement.
    const QString head = SqlCreator->GetInsertHead();
    int at = sql.startsWith(head) ? static_cast<int>(head.size() - kValues.size()) : -1;
    if (at < 0) {
        at = sql.indexOf(kCRLF + QStringLiteral("  ") + kValues);
        at = at >= 0 ? at + 4 : sql.indexOf(kValues);
    }
    if (at < 0) {
        throw Exception(QStringLiteral("No values clause in the statement: ") + sql);
    }
    Head = sql.left(at) + kValues;
    RowTemplate = kCRLF + sql.mid(at + kValues.size());
    Pending.clear();
    Worker.Abandon(); // nothing of an earlier run stays in flight
    InFlight.clear();
    Worker.SetConcurrent(Query->Connection != nullptr && Query->Connection->AllowsWorkerThread());
    Pipelined = Worker.Concurrent() && Query->Connection->AllowsPipelining();
    Row.SetText(RowTemplate, SqlCreator->BackslashEscapes());
}

void TValuesArrayExecutor::SetValue(int, int fieldIndex, const QString& value) {
    if (fieldIndex == 0) {
        Row.Clear(); // a row abandoned before its Write leaves nothing behind
    }
    SqlCreator->SetRowValue(Row, fieldIndex, value);
    if (SqlCreator->LastValueNulled()) {
        CountNulled(fieldIndex);
    }
}

void TValuesArrayExecutor::Write(int rowIndex) {
    Pending.append(Row.Fill());
    Row.Clear();
    if ((rowIndex + 1) % BatchSize == 0) {
        Flush();
    }
}

void TValuesArrayExecutor::Finish() {
    // One report for the batch in flight and the last one: the caller hears of both at once.
    ClearFailedRows();
    if (!Pending.isEmpty()) {
        SendPending();
    }
    QString errors;
    while (Worker.Pending() > 0) {
        errors += CompleteOldest();
    }
    if (!errors.isEmpty()) {
        throw Exception(errors);
    }
}

void TValuesArrayExecutor::Flush() {
    StartFailureReport();
    if (!Pending.isEmpty()) {
        SendPending();
    }
    // The batch just sent stays in flight while the next one is converted; when statements can be
    // sent ahead, the one before it too, so that the server always finds the next one waiting.
    const int keep = !Worker.Concurrent() ? 0 : Pipelined ? 2 : 1;
    QString errors;
    while (Worker.Pending() > keep) {
        errors += CompleteOldest();
    }
    if (!errors.isEmpty()) {
        throw Exception(errors);
    }
}

void TValuesArrayExecutor::SendPending() {
    InFlight.push_back(std::move(Pending));
    Pending = QStringList();
    const QStringList* rows = &InFlight.back(); // a deque keeps its elements in place
    // Joined on the worker: the text of a batch is the largest work outside the conversion.
    if (Pipelined) {
        TUniConnection* connection = BatchQuery->Connection;
        Worker.Start(
            [this, rows, connection] {
                // One text for every batch: allocated and freed anew, the worker's heap was
                // given back to the system and taken again for each batch.
                SendText.resize(0);
                SendText.append(Head);
                for (const QString& row : *rows) {
                    SendText.append(row);
                    SendText.append(QLatin1Char(','));
                }
                SendText.chop(1);
                connection->SendSQL(SendText);
                if (SendText.capacity() > kKeptTextChars) {
                    SendText = QString(); // a batch of large rows does not stay in memory
                }
            },
            [connection] { connection->ReadSQLResult(); });
        return;
    }
    Worker.Start([this, rows] {
        BatchQuery->SetSQL(Head + rows->join(QLatin1Char(',')));
        BatchQuery->Execute();
    });
}

QString TValuesArrayExecutor::CompleteOldest() {
    try {
        Worker.Wait();
        InFlight.pop_front();
        return {};
    } catch (const std::exception&) {
        // Retried row by row below.
    } catch (...) {
        Worker.Abandon();
        InFlight.clear();
        throw;
    }
    std::vector<bool> failed = {true};
    while (Worker.Pending() > 0) {
        try {
            Worker.Wait();
            failed.push_back(false);
        } catch (const std::exception&) {
            failed.push_back(true);
        } catch (...) {
            Worker.Abandon();
            InFlight.clear();
            throw;
        }
    }
    const std::deque<QStringList> batches = std::exchange(InFlight, {});
    QString errors;
    for (size_t i = 0; i < batches.size(); ++i) {
        if (failed[i]) {
            errors += RetryRowByRow(batches[i]);
        }
    }
    return errors;
}

QString TValuesArrayExecutor::RetryRowByRow(const QStringList& rows) {
    QString errors;
    for (const QString& row : rows) {
        try {
            BatchQuery->SetSQL(Head + row);
            BatchQuery->Execute();
        } catch (const std::exception& e) {
            AddFailedRow(SingleLineText(ValueList(row))); // one line per row in the bad-row file
            errors += ExceptionMessage(e) + kCRLF;
        }
    }
    return errors;
}

QString TValuesArrayExecutor::ValueList(const QString& row) {
    QString text = row.trimmed();
    const int open = text.indexOf(QLatin1Char('('));
    text = text.mid(open + 1);
    if (text.endsWith(QLatin1Char(')'))) {
        text.chop(1);
    }
    return text;
}
