/*
 * Writes rows to a database table through a write strategy chosen by write mode. BeforeWork resets
 * the run's counters and failure record, lets the subclass hooks check and pick a mode, empties
 * the table for the load type Replace, and creates and prepares the strategy. SetValue and Write
 * then hand rows to the strategy, and AfterWork finishes and frees it. When the strategy is freed,
 * its failed-row text and counts are copied into the writer's own fields, so the failure queries
 * still answer after AfterWork. Every path that drops a strategy after an error rolls back any
 * transaction open on the connection.
 */
#include "write/UUniDBWriter.h"

#include "core/UException.h"
#include "core/ULog.h"
#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"
#include "model/UTableStruct.h"
#include "statements/USqlCreator.h"
#include "write/UBatchOperateExecutor.h"
#include "write/ULoaderExecutor.h"
#include "write/UOneByOneExecutor.h"
#include "write/USimpleUpsertExecutor.h"
#include "write/UValuesArrayExecutor.h"

namespace {
const QString kCRLF = QStringLiteral("\r\n");
} // namespace

TUniDBWriter::TUniDBWriter() : Query(std::make_unique<TUniQuery>()) {}

// A strategy still held here means AfterWork never ran; dropping it finishes the strategy and
// rolls back.
TUniDBWriter::~TUniDBWriter() {
    if (Executor) {
        DropExecutor();
    }
}

void TUniDBWriter::SetConnection(TUniConnection* connection) {
    Query->Connection = connection;
}

QString TUniDBWriter::GetDestDesc() {
    if (TableStruct == nullptr) {
        return QStringLiteral("To Table: ");
    }
    // A description never fails: a name the dialect cannot quote is shown as the session gave it.
    try {
        return QStringLiteral("To Table: ") + SqlCreator->GetTableName();
    } catch (const std::exception&) {
        const QString schema = TableStruct->SchemaName.trimmed();
        return QStringLiteral("To Table: ") + (schema.isEmpty() ? QString() : schema + QLatin1Char('.')) +
               TableStruct->TableName.trimmed();
    }
}

// Only exact lower-case names match; "Loader" or an empty mode falls through to one row per
// statement.
std::unique_ptr<TDBWriteExecutor> TUniDBWriter::CreateExecutor(const QString& writeMode) {
    if (writeMode == QLatin1String("loader")) {
        return std::make_unique<TLoaderExecutor>();
    }
    if (writeMode == QLatin1String("batch_operate")) {
        return std::make_unique<TBatchOperateExecutor>();
    }
    if (writeMode == QLatin1String("values_array")) {
        return std::make_unique<TValuesArrayExecutor>();
    }
    if (writeMode == QLatin1String("simple_upsert")) {
        return std::make_unique<TSimpleUpsertExecutor>();
    }
    return std::make_unique<TOneByOneExecutor>();
}

void TUniDBWriter::BeforeWork() {
    if (Executor) {
        DropExecutor(); // left from a run that never reached AfterWork
    }
    WrittenRows = 0;
    WorkSkipped = false;
    FLastFailedRows.clear();
    FLastFailedRowCount = 0;
    FLastLostWrittenRows = false;
    // Checked before any hook or table clear, so a writer without field names leaves the table
    // unchanged.
    if (GetFieldNames().isEmpty()) {
        throw Exception(QStringLiteral("FieldNames is not init."));
    }
    // A hook may set WorkSkipped to leave the table and strategy untouched; Executor then stays
    // null, so SetValue and Write raise "not prepared".
    BeforeWorkCheck();
    if (WorkSkipped) {
        return;
    }
    if (TableStruct->LoadType.toLower() == QLatin1String("replace")) {
        ClearTable();
    }
    AfterClearTable();
    StartExecutor();
}

// Truncate is tried first. Its failure is only logged at debug level and the delete runs instead.
// Only a failing delete raises, with its statement text on the first line.
void TUniDBWriter::ClearTable() {
    try {
        Run(SqlCreator->GetTruncateSql());
        return;
    } catch (const std::exception& e) {
        TLog::GetGlobalLogger()->Debug(QStringLiteral("TUniDBWriter.BeforeWork, truncate failed: ") +
                                       ExceptionMessage(e));
    }
    const QString deleteSql = SqlCreator->GetDeleteSql();
    try {
        Run(deleteSql);
    } catch (const std::exception& e) {
        throw Exception(deleteSql + kCRLF + ExceptionMessage(e));
    }
}

void TUniDBWriter::Run(const QString& sql) {
    Query->SetSQL(sql);
    Query->Execute();
}

void TUniDBWriter::StartExecutor() {
    SetWriteMode();
    Executor = CreateExecutor(WriteMode);
    Executor->SqlCreator = SqlCreator.get();
    Executor->MaxNumberDigits = MaxNumberDigits();
    Executor->EmptyTextIsNull = StoresEmptyTextAsNull();
    Executor->FieldNames = GetFieldNames();
    Executor->SetQuery(Query.get());
    // A strategy that fails to prepare is not kept, so a later Write raises "not prepared" instead
    // of using it. Any transaction left open is rolled back.
    try {
        Executor->Prepare();
    } catch (...) {
        Executor.reset();
        RollbackOpenTransaction();
        throw;
    }
}

void TUniDBWriter::SetValue(int index, const QString& value) {
    if (!Executor) {
        throw Exception(QStringLiteral("The writer of ") + GetDestDesc() +
                        QStringLiteral(" is not prepared."));
    }
    Executor->SetValue(WrittenRows, index, value);
}

void TUniDBWriter::Write() {
    if (!Executor) {
        throw Exception(QStringLiteral("The writer of ") + GetDestDesc() +
                        QStringLiteral(" is not prepared."));
    }
    // The row number advances for a row that failed too: a batching strategy holds the row in its
    // batch, so reusing its number would overwrite or repeat batch positions.
    const int rowIndex = WrittenRows++;
    Executor->Write(rowIndex);
}

void TUniDBWriter::AfterWork() {
    if (!Executor) {
        AfterWorkHook();
        return;
    }
    // Moved out first so Executor is null even if Finish raises; the failure record is kept in
    // both outcomes before the strategy is freed.
    std::unique_ptr<TDBWriteExecutor> executor = std::move(Executor);
    try {
        executor->Finish();
    } catch (...) {
        KeepFailure(*executor);
        executor.reset();
        RollbackOpenTransaction();
        throw;
    }
    KeepFailure(*executor);
    executor.reset();
    AfterWorkHook();
}

void TUniDBWriter::KeepFailure(const TDBWriteExecutor& executor) {
    FLastFailedRows = executor.FailedRows;
    FLastFailedRowCount = executor.FailedRowCount;
    FLastLostWrittenRows = executor.LostWrittenRows;
}

// Unlike AfterWork, a standard exception from Finish is logged here, not raised, so the destructor
// and BeforeWork go on to the rollback.
void TUniDBWriter::DropExecutor() {
    std::unique_ptr<TDBWriteExecutor> executor = std::move(Executor);
    try {
        executor->Finish();
    } catch (const std::exception& e) {
        TLog::GetGlobalLogger()->Error(QStringLiteral("TUniDBWriter: finishing the write to ") +
                                       GetDestDesc() + QStringLiteral(" failed: ") + ExceptionMessage(e));
    }
    executor.reset();
    RollbackOpenTransaction();
}

// Rollback errors are logged rather than raised, so they never replace the error that led here.
void TUniDBWriter::RollbackOpenTransaction() {
    TUniConnection* connection = Query->Connection;
    try {
        if (connection != nullptr && connection->InTransaction()) {
            connection->Rollback();
        }
    } catch (const std::exception& e) {
        TLog::GetGlobalLogger()->Error(QStringLiteral("TUniDBWriter: rollback failed: ") +
                                       ExceptionMessage(e));
    }
}

bool TUniDBWriter::IsBatchWrite() {
    // Only the strategies that hold rows back report failures through GetFailedRows; the others fail
    // row by row (a write mode outside the five names writes one by one), and the loop must record
    // the row itself.
    return WriteMode == QLatin1String("values_array") || WriteMode == QLatin1String("batch_operate") ||
           WriteMode == QLatin1String("loader");
}

QString TUniDBWriter::GetFailedRows() {
    // While the strategy lives, its own record is read; afterwards, the copy KeepFailure made.
    return Executor ? Executor->FailedRows : FLastFailedRows;
}

// For a strategy that fails row by row and lost no written rows, a failure stands for the one row
// just written, so the count is 1.
int TUniDBWriter::GetFailedRowCount() {
    if (!FailedRowsInText()) {
        return 1;
    }
    return Executor ? Executor->FailedRowCount : FLastFailedRowCount;
}

// A row-by-row strategy also reports its failures in text once it has lost rows it had written.
bool TUniDBWriter::FailedRowsInText() {
    return IsBatchWrite() || (Executor ? Executor->LostWrittenRows : FLastLostWrittenRows);
}

// Without a connection, the link is not reported as lost.
bool TUniDBWriter::IsConnectionLost() {
    const TUniConnection* connection = Query->Connection;
    return connection != nullptr && !connection->Connected();
}

// Without a strategy (before BeforeWork, after AfterWork, or in a skipped run), nothing is
// collected.
QList<QPair<QString, int>> TUniDBWriter::TakeEmptyTexts() {
    return Executor ? Executor->TakeEmptyTexts() : QList<QPair<QString, int>>{};
}

QList<QPair<QString, int>> TUniDBWriter::TakeNulledValues() {
    return Executor ? Executor->TakeNulledValues() : QList<QPair<QString, int>>{};
}
