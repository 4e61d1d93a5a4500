#include "write/UValuesArrayExecutor.h"

#include "core/UException.h"
#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"
#include "schema/USqlCreator.h"

namespace {
const QString kCRLF = QStringLiteral("\r\n");
const QString kValues = QStringLiteral("values");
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
    // The statement builder puts "values" on a line of its own; a table or column name that contains
    // the word must not split the statement.
    int at = sql.indexOf(kCRLF + QStringLiteral("  ") + kValues);
    at = at >= 0 ? at + 4 : sql.indexOf(kValues);
    if (at < 0) {
        throw Exception(QStringLiteral("No values clause in the statement: ") + sql);
    }
    Head = sql.left(at) + kValues;
    RowTemplate = kCRLF + sql.mid(at + kValues.size());
    Pending.clear();
    InFlight.clear();
    Worker.SetConcurrent(Query->Connection != nullptr && Query->Connection->AllowsWorkerThread());
    Row.SetText(RowTemplate, SqlCreator->BackslashEscapes());
}

void TValuesArrayExecutor::SetValue(int, int fieldIndex, const QString& value) {
    if (fieldIndex == 0) {
        Row.Clear(); // a row abandoned before its Write leaves nothing behind
    }
    SqlCreator->SetRowValue(Row, fieldIndex, value);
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
    QString errors = CompleteInFlight();
    if (!Pending.isEmpty()) {
        SendPending();
        errors += CompleteInFlight();
    }
    if (!errors.isEmpty()) {
        throw Exception(errors);
    }
}

void TValuesArrayExecutor::Flush() {
    StartFailureReport();
    QString errors = CompleteInFlight();
    if (!Pending.isEmpty()) {
        SendPending();
        if (!Worker.Concurrent()) {
            errors += CompleteInFlight();
        }
    }
    if (!errors.isEmpty()) {
        throw Exception(errors);
    }
}

void TValuesArrayExecutor::SendPending() {
    InFlight.swap(Pending);
    Worker.Start([this] {
        // Joined here: the text of a batch is the largest work outside the conversion.
        BatchQuery->SetSQL(Head + InFlight.join(QLatin1Char(',')));
        BatchQuery->Execute();
    });
}

QString TValuesArrayExecutor::CompleteInFlight() {
    if (!Worker.Pending()) {
        return {};
    }
    try {
        Worker.Wait();
        InFlight.clear();
        return {};
    } catch (const std::exception&) {
        // Retried row by row below.
    } catch (...) {
        InFlight.clear();
        throw;
    }
    try {
        return RetryRowByRow();
    } catch (...) {
        InFlight.clear();
        throw;
    }
}

QString TValuesArrayExecutor::RetryRowByRow() {
    QString errors;
    const QStringList rows = std::move(InFlight);
    InFlight.clear();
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
