/*
 * Runs one item's row loop between a data reader and a data writer, which Init takes from the
 * convert item along with the bad-row file creator. The overrides cover each stage of
 * TIterativeConverter's loop: Init and StartConvert before the rows, HasNext, Next and
 * ConvertOneRecord for each row, and EndConvert and Final after them. A failed row is counted
 * through RecordError and copied to the bad-row file through KeepBadRows, while RecordEvent
 * reports without counting. A broken source, a lost destination connection, a file write error or
 * a failing bad-row file call EndItemWith. A fault reason present in EndConvert sends it through
 * EndAfterFault, which finishes what it can, settles the counts and throws.
 */
#include "session/UGridDataConverter.h"

#include "core/UException.h"
#include "core/ULog.h"
#include "logon/UDBGlobalStore.h"
#include "logon/UDBLogon.h"
#include "logon/UDBObjectFactory.h"
#include "logon/USSHConnection.h"
#include "read/UDataReader.h"
#include "session/UConvertItem.h"
#include "session/UConvertMiscOptions.h"
#include "session/UDestOptions.h"
#include "session/USourceOptions.h"
#include "write/UBadFileCreator.h"
#include "write/UDataWriter.h"

#include <exception>

namespace {
// ConvertOneRecord checks ErrorCount before WriteError adds the row. The first 20 write errors
// (counts 0 to 19) each get a debug line, count 20 gets one "Error Count>20" line, and later ones
// get none.
constexpr int WriteErrorsLogged = 20;
const QString CrLf = QStringLiteral("\r\n");

void Debug(const QString& text) {
    TLog::GetGlobalLogger()->Debug(text);
}

// Why the source's SSH tunnel stopped, when it stopped: the database client only sees its
// connection closed.
QString SourceTunnelNote() {
    const TDBObjectFactory* factory = DBGlobalStore::SourceDBObjectFactory();
    const TDBLogon* logon = factory != nullptr ? factory->GetLogon() : nullptr;
    const TSSHConnection* tunnel = logon != nullptr ? logon->GetSSHConnection() : nullptr;
    // The note is empty when there is no tunnel, when the tunnel is still connected, or when it
    // recorded no forwarding error.
    if (tunnel == nullptr || tunnel->Connected() || tunnel->LastForwardError().isEmpty()) {
        return {};
    }
    return QStringLiteral(" (SSH tunnel: ") + tunnel->LastForwardError() + QLatin1Char(')');
}
} // namespace

void TGridDataConverter::Init() {
    // Final must never reach a reader of an earlier item.
    FUnrecordedRows = 0;
    FBadFileFailed.clear();
    FReader = nullptr;
    FWriter = nullptr;
    FBadFileCreator = nullptr;
    // The reader, writer and bad-file creator are fetched only after Prepare has run on the item.
    TConvertItem* item = ConvertItem();
    Debug(QStringLiteral("TGridDataConverter.Init ConvertItem.Prepare"));
    item->Prepare();
    Debug(QStringLiteral("TGridDataConverter.Init DataReader"));
    FReader = item->DataReader();
    Debug(QStringLiteral("TGridDataConverter.Init DataWriter"));
    FWriter = item->DataWriter();
    Debug(QStringLiteral("TGridDataConverter.Init BadFileCreator"));
    FBadFileCreator = item->BadFileCreator();
    // Without misc options the error limit is 0.
    SetErrorLimit(item->MiscOptions() == nullptr ? 0 : item->MiscOptions()->ErrorsToAllow);
    Status().SourceDesc = FReader->GetSourceDesc();
    Status().DestDesc = FWriter->GetDestDesc();
    Debug(QStringLiteral("TGridDataConverter.Init DataReader.Open"));
    FReader->Open();
    Debug(QStringLiteral("TGridDataConverter.Init ConvertItem.DoAfterDataReaderOpen"));
    FBadFileCreator->DoAfterDataReaderOpen(FReader);
    // The column check runs after the reader is open, so the reader's field count is the one it
    // will deliver.
    CheckColumnCounts();
    Debug(QStringLiteral("TGridDataConverter.Init BadFileCreator.StartCreate"));
    FBadFileCreator->StartCreate();
    // The count is set last, once the check has passed. ConvertOneRecord and WriteError loop over
    // exactly this many reader columns.
    FColumnCount = FReader->GetFieldCount();
}

// Passes when the writer has as many columns as the reader or more. For example, 5 read columns
// and 4 write columns throw, with the source's selected and original column counts added for
// diagnosis.
void TGridDataConverter::CheckColumnCounts() {
    const int readColumns = FReader->GetFieldCount();
    const int writeColumns = static_cast<int>(FWriter->GetFieldNames().size());
    if (writeColumns >= readColumns) {
        return;
    }
    const TSourceOptions* source = ConvertItem()->SourceOptions();
    throw Exception(
        QString::asprintf("ReadColumnCount: %d > WriteColumnCount: %d, SourceOptions.SelectedColumnCount: "
                          "%d, SourceOptions.OriginColumnCount: %d. ",
                          readColumns, writeColumns, static_cast<int>(source->SelectedIndexes.size()),
                          static_cast<int>(source->AllColumnNames.size())));
}

void TGridDataConverter::StartConvert() {
    TIterativeConverter::StartConvert();
    try {
        // Counts of an earlier item that did not reach its end are not this item's.
        FReader->TakeNulledValues();
        FWriter->TakeNulledValues();
        FWriter->TakeEmptyTexts();
        // An item that skips writer setup also leaves the shared-writer flag alone. Otherwise the
        // writer is marked open only when the destination is many-to-one.
        if (!ConvertItem()->SkipsWriterSetup()) {
            FWriter->BeforeWork();
            ConvertItem()->SetSharedWriterOpen(ConvertItem()->DestOptions()->ManyToOne);
        }
        // The reader is moved to index 1 only when the source has a known row count above zero.
        if (!FReader->IsRecordCountUnknown() && Status().TotalRows > 0) {
            FReader->GotoIndex(1);
        }
    } catch (const std::exception& e) {
        const QString message = ExceptionMessage(e);
        RecordEvent(message);
        throw Exception(message);
    }
}

void TGridDataConverter::EndConvert() {
    bool writerFinished = false;
    // The normal ending runs only when no fault has been set during the loop.
    if (FaultReason().isEmpty()) {
        try {
            ReportNulledValues();
            if (!ConvertItem()->SkipsWriterFinish()) {
                Debug(QStringLiteral("TGridDataConverter.EndConvert DataWriter.AfterWork"));
                FinishSharedOrOwnWriter();
            }
        } catch (const std::exception& e) {
            // The last commit failing means rows are missing: the item fails instead of passing quietly.
            const QString message = ExceptionMessage(e);
            RecordEvent(message);
            throw Exception(message);
        }
        // This marks that AfterWork already ran, so EndAfterFault does not call it a second time
        // after a lost connection is found below.
        writerFinished = true;
        if (FWriter->IsConnectionLost()) {
            // Found by the last batch: the rows it held are reported, and the item fails all the same.
            EndItemWith(LostConnectionText());
        }
    }
    if (!FaultReason().isEmpty()) {
        EndAfterFault(writerFinished);
    }
    try {
        FlushBadFile();
        if (FBadFileCreator->HasBadRows()) {
            // Told after the last row: the reader already points past it.
            RecordEvent(QStringLiteral("Please see the Bad File: ") + FBadFileCreator->FileName() +
                            QLatin1Char('.'),
                        Status().ReadRows);
        }
        ReportUnrecordedRows();
        // The read count is compared with the starting count only when the source reached its end.
        if (SourceEnded()) {
            ReportCountDifference();
        }
        CountUnreadRows();
        Status().Accounted = true;
        // A stopped run keeps its original total instead of having it fixed from the rows seen.
        if (!IsStopped()) {
            Status().FixTotal();
        }
        Status().Finish();
    } catch (const std::exception& e) {
        const QString message = ExceptionMessage(e);
        RecordEvent(message);
        throw Exception(message);
    }
}

void TGridDataConverter::ReportUnrecordedRows() {
    if (FUnrecordedRows > 0) {
        RecordEvent(QString::number(FUnrecordedRows) +
                    QStringLiteral(" rows refused by the destination are not in the bad-row file."));
    }
}

void TGridDataConverter::FlushBadFile() {
    // Only a file whose rows reached the disk may be pointed to.
    if (!FBadFileCreator->HasBadRows() || FUnrecordedRows > 0) {
        return;
    }
    try {
        FBadFileCreator->Flush();
    } catch (const std::exception& e) {
        BadFileFailed(ExceptionMessage(e));
    }
}

// Builds a closing line that accounts for the rows. For example, fault "X", 100 converted rows, 2
// errors and UnreadRows -1 give "X", a line break, then "100 rows were committed before the fault,
// 2 rows were not written, the rest of the source was not read.".
void TGridDataConverter::EndAfterFault(bool writerFinished) {
    ReportNulledValues();
    if (!writerFinished && !ConvertItem()->SkipsWriterFinish()) {
        // Rows the writer still held are reported by the attempt; the attempt's own error is the fault's.
        try {
            // A failure here is only logged at debug level, so the earlier fault stays the item's
            // reason.
            FinishSharedOrOwnWriter();
        } catch (const std::exception& e) {
            Debug(QStringLiteral("TGridDataConverter.EndConvert DataWriter.AfterWork after the fault: ") +
                  ExceptionMessage(e));
        }
    }
    FlushBadFile();
    ReportUnrecordedRows();
    CountUnreadRows();
    Status().Accounted = true;
    QString text = FaultReason() + CrLf +
                   QStringLiteral("%1 rows were committed before the fault").arg(Status().ConvertedRows);
    if (Status().ErrorCount > 0) {
        text += QStringLiteral(", %1 rows were not written").arg(Status().ErrorCount);
        if (FBadFileCreator->HasBadRows()) {
            text += QStringLiteral(" (see the bad file: ") + FBadFileCreator->FileName() + QLatin1Char(')');
        }
    }
    if (Status().UnreadRows != 0) {
        // A negative UnreadRows means the source count was unknown, so no number can be given.
        text += Status().UnreadRows < 0
                    ? QStringLiteral(", the rest of the source was not read")
                    : QStringLiteral(", %1 rows of the source were not read").arg(Status().UnreadRows);
    }
    // An error event, so that it reaches standard error as well as the log.
    Status().LastError = text + QLatin1Char('.');
    Status().RaiseError();
    Status().Finish();
    // Only the bare reason is thrown; the full account already went out through LastError and
    // RaiseError.
    throw Exception(FaultReason());
}

QString TGridDataConverter::LostConnectionText() {
    return QStringLiteral("The connection to the destination was lost; the item ends here.");
}

void TGridDataConverter::ReportMessage(const QString& text) {
    Status().Message = text;
    TLog::GetGlobalLogger()->Info(text);
    Status().RaiseMessage();
}

void TGridDataConverter::ReportNulledValues() {
    // No value changes without a line saying so.
    const auto report = [this](const QList<QPair<QString, int>>& counts, const QString& key,
                               const QString& kind) {
        // Each column with nulled values gives a report line and a ValueChanges entry under the
        // key for its kind. The Take calls hand over the counts gathered so far, the same calls
        // StartConvert uses to discard counts left by an earlier item.
        for (const auto& [column, count] : counts) {
            ReportMessage(QStringLiteral("Column \"") + column + QStringLiteral("\": ") +
                          QString::number(count) + QStringLiteral(" values became NULL (") + kind +
                          QStringLiteral(")."));
            Status().ValueChanges.push_back({column, key, count});
        }
    };
    report(FReader->TakeNulledValues(), QStringLiteral("zero_dates_nulled"),
           QStringLiteral("zero or partly-zero dates"));
    report(FWriter->TakeNulledValues(), QStringLiteral("null_markers_nulled"),
           QStringLiteral("null markers such as \"null\" or \"(null)\", empty dates such as 1900-01-01, "
                          "empty or \"N/A\" numbers"));
    report(FWriter->TakeEmptyTexts(), QStringLiteral("empty_texts_nulled"),
           QStringLiteral("empty texts, which the destination stores as NULL"));
}

void TGridDataConverter::ReportCountDifference() {
    const int total = Status().TotalRows;
    const int read = Status().ReadRows;
    // A negative total means the count was unknown. For example, total 1000 and read 998 produce
    // "998 rows were read; the source counted 1000 rows at the start.".
    if (total < 0 || read == total) {
        return;
    }
    ReportMessage(QString::number(read) + QStringLiteral(" rows were read; the source counted ") +
                  QString::number(total) + QStringLiteral(" rows at the start."));
}

void TGridDataConverter::FinishSharedOrOwnWriter() {
    TConvertItem* item = ConvertItem();
    // A writer used by this item alone is simply finished.
    if (!item->DestOptions()->ManyToOne) {
        FinishWriter();
        return;
    }
    // AfterWork runs once, whatever its outcome; the executor tells the earlier items about a failure.
    item->SetSharedWriterOpen(false);
    try {
        FinishWriter();
    } catch (const std::exception& e) {
        // The error is kept for the executor and still rethrown, so EndConvert fails this item
        // too.
        item->SetSharedWriterError(ExceptionMessage(e));
        throw;
    }
}

void TGridDataConverter::FinishWriter() {
    try {
        FWriter->AfterWork();
    } catch (const std::exception& e) {
        // Only a writer that reports its refused rows as text, with at least one such row, turns
        // the failure into row errors. Anything else propagates.
        if (!FWriter->FailedRowsInText() || FWriter->GetFailedRowCount() == 0) {
            throw;
        }
        const int rows = FWriter->GetFailedRowCount();
        const QString failed = FWriter->GetFailedRows();
        KeepBadRows(&failed, rows);
        RecordError(QStringLiteral("Write Data Error, at the end of the rows") + CrLf + ExceptionMessage(e),
                    rows);
        // The loop counted these rows as converted.
        Status().ConvertedRows = qMax(0, Status().ConvertedRows - rows);
    }
}

void TGridDataConverter::Final() {
    // The reader is closed even when the bad-row file cannot be closed; that failure fails the item.
    std::exception_ptr badFileError;
    // Init clears these pointers first and may throw before setting them, so each one is checked
    // before use.
    if (FBadFileCreator != nullptr) {
        try {
            FBadFileCreator->EndCreate();
        } catch (const std::exception& e) {
            // The rows in the file may be incomplete: say so on standard error of an unattended run.
            TLog::GetLogger(QStringLiteral("cmdline"))->Error(ExceptionMessage(e));
            badFileError = std::current_exception();
        }
    }
    if (FReader != nullptr) {
        FReader->Close();
    }
    if (badFileError) {
        std::rethrow_exception(badFileError);
    }
}

bool TGridDataConverter::HasNext() {
    try {
        // A fetch failure ends the loop through SourceBrokeOff instead of propagating.
        return FReader->HasNext();
    } catch (const std::exception& e) {
        SourceBrokeOff(ExceptionMessage(e));
        return false;
    }
}

void TGridDataConverter::Next() {
    try {
        FReader->Next();
    } catch (const std::exception& e) {
        SourceBrokeOff(ExceptionMessage(e));
    }
}

void TGridDataConverter::SourceBrokeOff(const QString& readError) {
    // No row is made up from a broken cursor: what was read is finished and reported, the rest is
    // counted as not read, and the item fails.
    const QString message = readError + SourceTunnelNote();
    const int read = Status().ReadRows;
    const int total = Status().TotalRows;
    // For example, total 500 and read 120 give UnreadRows 380, an event at "Row 121", and a reason
    // saying 380 of the 500 rows were not read. An unknown total gives -1.
    Status().UnreadRows = total >= 0 ? qMax(0, total - read) : -1;
    RecordEvent(QStringLiteral("Read Data Error, at: Row ") + QString::number(read + 1) + CrLf + message);
    QString reason = QStringLiteral("Reading the source broke off after ") + QString::number(read) +
                     QStringLiteral(" rows");
    reason += total >= 0
                  ? QStringLiteral("; ") + QString::number(Status().UnreadRows) + QStringLiteral(" of the ") +
                        QString::number(total) + QStringLiteral(" rows counted at the start were not read: ")
                  : QStringLiteral("; the rest of the source was not read: ");
    EndItemWith(reason + message);
}

bool TGridDataConverter::IsRecordCountUnknown() const {
    return FReader->IsRecordCountUnknown();
}

void TGridDataConverter::CalcTotalRows() {
    Status().TotalRows = FReader->GetRecordCount();
    Debug(QStringLiteral("CalcTotalRows: ") + QString::number(Status().TotalRows));
}

int TGridDataConverter::GetRowIndex() const {
    return FReader->GetRowIndex();
}

void TGridDataConverter::ConvertOneRecord() {
    FWriter->BeginRecord();
    for (int c = 0; c < FColumnCount; ++c) {
        QString value;
        try {
            // A read or set failure abandons the row: it returns without calling Write, so that
            // row is never written.
            value = FReader->FilteredValue(c);
        } catch (const std::exception& e) {
            Debug(QStringLiteral("TGridDataConverter.ConvertOneRecord DataReader.FilteredValue(%1)").arg(c));
            ReadError(ExceptionMessage(e));
            return;
        }
        try {
            FWriter->SetValue(c, value);
        } catch (const std::exception& e) {
            Debug(QStringLiteral("TGridDataConverter.ConvertOneRecord DataWriter.SetValue(%1)").arg(c));
            SetValueError(c, value, ExceptionMessage(e));
            return;
        }
    }
    try {
        FWriter->Write();
    } catch (const std::exception& e) {
        const QString message = ExceptionMessage(e);
        if (Status().ErrorCount < WriteErrorsLogged) {
            Debug(QStringLiteral("TGridDataConverter.ConvertOneRecord DataWriter.Write ") +
                  FReader->GetRowDesc() + QStringLiteral(": ") + message);
        } else if (Status().ErrorCount == WriteErrorsLogged) {
            Debug(QStringLiteral("TGridDataConverter.ConvertOneRecord DataWriter.Write Error Count>20"));
        }
        WriteError(message);
        // A file that cannot be written (a full disk) takes no later row either, and the rows it
        // held in its buffer are not in it.
        if (dynamic_cast<const EInOutError*>(&e) != nullptr) {
            EndItemWith(message + QStringLiteral("; the file is incomplete and the item ends here."));
        }
    }
}

void TGridDataConverter::RecordEvent(const QString& message, int rowIndex) {
    // A negative rowIndex means the reader's current row is used.
    const int row = rowIndex >= 0 ? rowIndex : FReader->GetRowIndex();
    Status().LastError =
        QStringLiteral("On record index ") + QString::number(row) + QStringLiteral(", ") + message;
    Status().RaiseError();
    TLog::GetGlobalLogger()->Error(message);
}

void TGridDataConverter::ReadError(const QString& message) {
    // Unlike set-value and write errors, a read error does not copy the row to the bad-row file.
    RecordError(QStringLiteral("Read Data Error, at: ") + FReader->GetRowDesc() + CrLf + message);
}

void TGridDataConverter::KeepBadRows(const QString* text, int rows) {
    try {
        // A null text copies the reader's current row. Otherwise the writer's text for a whole
        // refused batch is written.
        if (text == nullptr) {
            FBadFileCreator->WriteCurrentRow();
        } else {
            FBadFileCreator->WriteText(*text);
        }
        return;
    } catch (const std::exception& e) {
        // The refused rows are counted even when the failure was already reported, so
        // ReportUnrecordedRows gives the full number.
        FUnrecordedRows += rows;
        BadFileFailed(ExceptionMessage(e));
    }
}

void TGridDataConverter::BadFileFailed(const QString& message) {
    // FBadFileFailed is cleared in Init, so each item reports its own first bad-file failure.
    if (!FBadFileFailed.isEmpty()) {
        return; // reported once; the count of rows it lost still grows
    }
    FBadFileFailed = message;
    const QString reason = message +
                           QStringLiteral(". Rows refused by the destination cannot be recorded in the "
                                          "bad-row file ") +
                           FBadFileCreator->FileName() + QStringLiteral("; the item stops.");
    RecordEvent(reason);
    // Also on standard error of an unattended run, whatever the count of row errors before it.
    TLog::GetLogger(QStringLiteral("cmdline"))->Error(reason);
    EndItemWith(reason);
}

void TGridDataConverter::SetValueError(int column, const QString& value, const QString& message) {
    // The row is kept before the error is recorded, so a bad-file failure is reported ahead of the
    // row error.
    KeepBadRows(nullptr, 1);
    RecordError(QStringLiteral("Set Value Error, at ") + FReader->GetRowDesc() + QStringLiteral(", Col: ") +
                QString::number(column) + QStringLiteral(" [") + FReader->GetFieldName(column) +
                QStringLiteral("], Value: ") + value + CrLf + message);
}

void TGridDataConverter::WriteError(const QString& message) {
    QString text = QStringLiteral("Write Data Error, at: ") + FReader->GetRowDesc() + CrLf;
    for (int i = 0; i < FColumnCount; ++i) {
        // Values are trimmed before their length is taken, so " ab " appears as "Value: ab
        // Length: 2".
        const QString value = FReader->GetValue(i).trimmed();
        text += QStringLiteral("Col: ") + QString::number(i) + QStringLiteral("  Value: ") + value +
                QStringLiteral("  Length: ") + QString::number(value.size()) + CrLf;
    }
    int rows = 1;
    if (FWriter->FailedRowsInText()) {
        // Every row of the refused batch or rolled-back transaction is lost, not only the current one.
        rows = qMax(1, FWriter->GetFailedRowCount());
        const QString failed = FWriter->GetFailedRows();
        KeepBadRows(&failed, rows);
    } else {
        KeepBadRows(nullptr, 1);
    }
    RecordError(text + CrLf + message, rows);
    // The row is recorded before the item ends, so the row that revealed the lost connection is
    // still counted.
    if (FWriter->IsConnectionLost()) {
        EndItemWith(LostConnectionText());
    }
}
