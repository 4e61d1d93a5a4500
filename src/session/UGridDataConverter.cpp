#include "session/UGridDataConverter.h"

#include "core/UException.h"
#include "core/ULog.h"
#include "read/UDataReader.h"
#include "session/UConvertItem.h"
#include "session/UConvertMiscOptions.h"
#include "session/USourceOptions.h"
#include "write/UBadFileCreator.h"
#include "write/UDataWriter.h"

namespace {
constexpr int WriteErrorsLogged = 20;
const QString CrLf = QStringLiteral("\r\n");

void Debug(const QString& text) {
    TLog::GetGlobalLogger()->Debug(text);
}
} // namespace

void TGridDataConverter::Init() {
    // Final must never reach a reader of an earlier item.
    FReader = nullptr;
    FWriter = nullptr;
    FBadFileCreator = nullptr;
    TConvertItem* item = ConvertItem();
    Debug(QStringLiteral("TGridDataConverter.Init ConvertItem.Prepare"));
    item->Prepare();
    Debug(QStringLiteral("TGridDataConverter.Init DataReader"));
    FReader = item->DataReader();
    Debug(QStringLiteral("TGridDataConverter.Init DataWriter"));
    FWriter = item->DataWriter();
    Debug(QStringLiteral("TGridDataConverter.Init BadFileCreator"));
    FBadFileCreator = item->BadFileCreator();
    SetErrorLimit(item->MiscOptions() == nullptr ? 0 : item->MiscOptions()->ErrorsToAllow);
    Status().SourceDesc = FReader->GetSourceDesc();
    Status().DestDesc = FWriter->GetDestDesc();
    Debug(QStringLiteral("TGridDataConverter.Init DataReader.Open"));
    FReader->Open();
    Debug(QStringLiteral("TGridDataConverter.Init ConvertItem.DoAfterDataReaderOpen"));
    FBadFileCreator->DoAfterDataReaderOpen(FReader);
    CheckColumnCounts();
    Debug(QStringLiteral("TGridDataConverter.Init BadFileCreator.StartCreate"));
    FBadFileCreator->StartCreate();
    FColumnCount = FReader->GetFieldCount();
}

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
        if (!ConvertItem()->SkipsWriterSetup()) {
            FWriter->BeforeWork();
        }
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
    if (Fault().isEmpty()) {
        try {
            if (!ConvertItem()->SkipsWriterFinish()) {
                Debug(QStringLiteral("TGridDataConverter.EndConvert DataWriter.AfterWork"));
                FinishWriter();
            }
        } catch (const std::exception& e) {
            // The last commit failing means rows are missing: the item fails instead of passing quietly.
            const QString message = ExceptionMessage(e);
            RecordEvent(message);
            throw Exception(message);
        }
        writerFinished = true;
        if (FWriter->IsConnectionLost()) {
            // Found by the last batch: the rows it held are reported, and the item fails all the same.
            EndByFault(LostConnectionText());
        }
    }
    if (!Fault().isEmpty()) {
        EndAfterFault(writerFinished);
    }
    try {
        if (FBadFileCreator->HasBadRows()) {
            RecordEvent(QStringLiteral("Please see the Bad File: ") + FBadFileCreator->FileName() +
                        QLatin1Char('.'));
        }
        CountUnreadRows();
        Status().Accounted = true;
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

void TGridDataConverter::EndAfterFault(bool writerFinished) {
    if (!writerFinished && !ConvertItem()->SkipsWriterFinish()) {
        // Rows the writer still held are reported by the attempt; the attempt's own error is the fault's.
        try {
            FinishWriter();
        } catch (const std::exception& e) {
            Debug(QStringLiteral("TGridDataConverter.EndConvert DataWriter.AfterWork after the fault: ") +
                  ExceptionMessage(e));
        }
    }
    CountUnreadRows();
    Status().Accounted = true;
    QString text = Fault() + CrLf +
                   QStringLiteral("%1 rows were committed before the fault").arg(Status().ConvertedRows);
    if (Status().ErrorCount > 0) {
        text += QStringLiteral(", %1 rows were not written").arg(Status().ErrorCount);
        if (FBadFileCreator->HasBadRows()) {
            text += QStringLiteral(" (see the bad file: ") + FBadFileCreator->FileName() + QLatin1Char(')');
        }
    }
    if (Status().UnreadRows != 0) {
        text += Status().UnreadRows < 0
                    ? QStringLiteral(", the rest of the source was not read")
                    : QStringLiteral(", %1 rows of the source were not read").arg(Status().UnreadRows);
    }
    // An error event, so that it reaches standard error as well as the log.
    Status().LastError = text + QLatin1Char('.');
    Status().RaiseError();
    Status().Finish();
    throw Exception(Fault());
}

QString TGridDataConverter::LostConnectionText() {
    return QStringLiteral("The connection to the destination was lost; the item ends here.");
}

void TGridDataConverter::FinishWriter() {
    try {
        FWriter->AfterWork();
    } catch (const std::exception& e) {
        if (!FWriter->FailedRowsInText() || FWriter->GetFailedRowCount() == 0) {
            throw;
        }
        const int rows = FWriter->GetFailedRowCount();
        FBadFileCreator->WriteText(FWriter->GetFailedRows());
        RecordError(QStringLiteral("Write Data Error, at the end of the rows") + CrLf + ExceptionMessage(e),
                    rows);
        // The loop counted these rows as converted.
        Status().ConvertedRows = qMax(0, Status().ConvertedRows - rows);
    }
}

void TGridDataConverter::Final() {
    if (FBadFileCreator != nullptr) {
        FBadFileCreator->EndCreate();
    }
    if (FReader != nullptr) {
        FReader->Close();
    }
}

bool TGridDataConverter::HasNext() {
    return FReader->HasNext();
}

void TGridDataConverter::Next() {
    const int before = FReader->GetRowIndex();
    try {
        FReader->Next();
    } catch (const std::exception& e) {
        ReadError(ExceptionMessage(e));
        // A reader that cannot move on would repeat the failure for ever.
        if (FReader->GetRowIndex() == before) {
            throw;
        }
    }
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
    }
}

void TGridDataConverter::RecordEvent(const QString& message) {
    Status().LastError = QStringLiteral("On record index ") + QString::number(FReader->GetRowIndex()) +
                         QStringLiteral(", ") + message;
    Status().RaiseError();
    TLog::GetGlobalLogger()->Error(message);
}

void TGridDataConverter::ReadError(const QString& message) {
    RecordError(QStringLiteral("Read Data Error, at: ") + FReader->GetRowDesc() + CrLf + message);
}

void TGridDataConverter::SetValueError(int column, const QString& value, const QString& message) {
    FBadFileCreator->WriteCurrentRow();
    RecordError(QStringLiteral("Set Value Error, at ") + FReader->GetRowDesc() + QStringLiteral(", Col: ") +
                QString::number(column) + QStringLiteral(" [") + FReader->GetFieldName(column) +
                QStringLiteral("], Value: ") + value + CrLf + message);
}

void TGridDataConverter::WriteError(const QString& message) {
    QString text = QStringLiteral("Write Data Error, at: ") + FReader->GetRowDesc() + CrLf;
    for (int i = 0; i < FColumnCount; ++i) {
        const QString value = FReader->GetValue(i).trimmed();
        text += QStringLiteral("Col: ") + QString::number(i) + QStringLiteral("  Value: ") + value +
                QStringLiteral("  Length: ") + QString::number(value.size()) + CrLf;
    }
    int rows = 1;
    if (FWriter->FailedRowsInText()) {
        FBadFileCreator->WriteText(FWriter->GetFailedRows());
        // Every row of the refused batch or rolled-back transaction is lost, not only the current one.
        rows = qMax(1, FWriter->GetFailedRowCount());
    } else {
        FBadFileCreator->WriteCurrentRow();
    }
    RecordError(text + CrLf + message, rows);
    if (FWriter->IsConnectionLost()) {
        EndByFault(LostConnectionText());
    }
}
