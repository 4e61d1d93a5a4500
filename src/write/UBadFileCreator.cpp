#include "write/UBadFileCreator.h"

#include "core/UException.h"
#include "core/ULog.h"
#include "read/UDBReader.h"

#include <QFile>
#include <QFileInfo>

namespace {
void LogDebug(const QString& message) {
    TLog::GetGlobalLogger()->Debug(message);
}
} // namespace

TBadFileCreator::TBadFileCreator() : FWriter(std::make_unique<TTxtWriter>()) {
    FWriter->Encoding = QStringLiteral("UTF-8 + BOM");
}

TBadFileCreator::~TBadFileCreator() = default;

void TBadFileCreator::DoAfterDataReaderOpen(TDataReader* reader) {
    FReader = reader;
    FFileName = reader->GetBadFileName();
    FWriter->Delimiter = QStringLiteral(",");
    FWriter->Quote = QStringLiteral("\"");
    FWriter->WriteHeader = reader->HasHeaderRow();
    FFieldCount = reader->GetFieldCount();
    QStringList names;
    names.reserve(FFieldCount);
    for (int i = 0; i < FFieldCount; ++i) {
        names.append(reader->GetFieldName(i));
    }
    FWriter->FieldNames = names;
    FWriter->SourceFieldNames = names;
}

void TBadFileCreator::StartCreate() {
    FHasBadRows = false;
}

void TBadFileCreator::OpenWriter() {
    FWriter->SetFileName(FFileName);
    FWriter->Open();
}

void TBadFileCreator::EnsureOpen() {
    if (FIsOpen) {
        return;
    }
    FHasBadRows = false;
    try {
        try {
            OpenWriter();
        } catch (const std::exception&) {
            FFileName = BadFileFolder() + QLatin1Char('/') + QFileInfo(FFileName).fileName();
            OpenWriter();
        }
        FIsOpen = true;
    } catch (const std::exception& e) {
        LogDebug(QStringLiteral("Create bad file error: ") + ExceptionMessage(e));
    }
}

void TBadFileCreator::WriteCurrentRow() {
    EnsureOpen();
    try {
        FWriter->BeginRecord();
        for (int i = 0; i < FFieldCount; ++i) {
            FWriter->SetValue(i, FReader->GetValue(i));
        }
        FWriter->Write();
        FHasBadRows = true;
    } catch (const std::exception& e) {
        LogDebug(QStringLiteral("Write bad file error: ") + ExceptionMessage(e));
    }
}

void TBadFileCreator::WriteText(const QString& text) {
    // Through the open row writer, so both kinds of writes land in order in one file.
    EnsureOpen();
    try {
        FWriter->WriteText(text + QStringLiteral("\r\n"));
        FHasBadRows = true;
    } catch (const std::exception& e) {
        LogDebug(QStringLiteral("Write bad file error: ") + ExceptionMessage(e));
    }
}

void TBadFileCreator::EndCreate() {
    if (FIsOpen) {
        try {
            FWriter->Close();
        } catch (const std::exception& e) {
            LogDebug(QStringLiteral("Close bad file error: ") + ExceptionMessage(e));
        }
        FIsOpen = false;
    }
    if (!FHasBadRows && !FFileName.isEmpty()) {
        QFile::remove(FFileName);
    }
}
