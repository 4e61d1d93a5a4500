#include "write/UBadFileCreator.h"

#include "core/UException.h"
#include "read/UDBReader.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <mutex>

namespace {
// Bad-row file names handed out in this process: two items of one run (tables "Dup" and "dup", two
// query sessions of a workspace) must never share a file.
std::mutex NamesLock;
QSet<QString>& ClaimedNames() {
    static QSet<QString> names;
    return names;
}

QString WithNumber(const QString& fileName, int number) {
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? fileName : fileName.chopped(suffix.size() + 1);
    return base + QLatin1Char('_') + QString::number(number) +
           (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}
} // namespace

QString TBadFileCreator::ClaimFileName(const QString& wanted) {
    std::lock_guard<std::mutex> guard(NamesLock);
    QString name = wanted;
    for (int number = 2; ClaimedNames().contains(name); ++number) {
        name = WithNumber(wanted, number);
    }
    ClaimedNames().insert(name);
    return name;
}

TBadFileCreator::TBadFileCreator() : FWriter(std::make_unique<TTxtWriter>()) {
    FWriter->Encoding = QStringLiteral("UTF-8 + BOM");
}

TBadFileCreator::~TBadFileCreator() = default;

void TBadFileCreator::DoAfterDataReaderOpen(TDataReader* reader) {
    FReader = reader;
    FFileName = ClaimFileName(reader->GetBadFileName());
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
    FCreated = false;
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
            const QString fallback = BadFileFolder() + QLatin1Char('/') + QFileInfo(FFileName).fileName();
            if (fallback == FFileName) {
                throw;
            }
            FFileName = ClaimFileName(fallback);
            OpenWriter();
        }
    } catch (const std::exception& e) {
        // Rows that cannot be recorded as failed must not vanish quietly: the caller fails the item.
        throw EInOutError(QStringLiteral("Create bad file error: ") + ExceptionMessage(e));
    }
    FIsOpen = true;
    FCreated = true;
}

void TBadFileCreator::WriteCurrentRow() {
    EnsureOpen();
    try {
        FWriter->BeginRecord();
        for (int i = 0; i < FFieldCount; ++i) {
            FWriter->SetValue(i, FReader->GetValue(i));
        }
        FWriter->Write();
        // Failed rows are few; each one reaches the disk before the run goes on, so a full disk is
        // found at the row it costs.
        FWriter->Flush();
        FHasBadRows = true;
    } catch (const std::exception& e) {
        throw EInOutError(QStringLiteral("Write bad file error: ") + ExceptionMessage(e));
    }
}

void TBadFileCreator::WriteText(const QString& text) {
    // Through the open row writer, so both kinds of writes land in order in one file.
    EnsureOpen();
    try {
        FWriter->WriteText(text + QStringLiteral("\r\n"));
        FWriter->Flush();
        FHasBadRows = true;
    } catch (const std::exception& e) {
        throw EInOutError(QStringLiteral("Write bad file error: ") + ExceptionMessage(e));
    }
}

void TBadFileCreator::Flush() {
    if (!FIsOpen) {
        return;
    }
    try {
        FWriter->Flush();
    } catch (const std::exception& e) {
        throw EInOutError(QStringLiteral("Write bad file error: ") + ExceptionMessage(e));
    }
}

void TBadFileCreator::EndCreate() {
    QString closeError;
    if (FIsOpen) {
        FIsOpen = false;
        try {
            FWriter->Close();
        } catch (const std::exception& e) {
            closeError = ExceptionMessage(e);
        }
    }
    // Only a file this item made in this run may go: an older file of the same name belongs to
    // someone else's report.
    if (FCreated && !FHasBadRows) {
        QFile::remove(FFileName);
    }
    FCreated = false;
    if (!closeError.isEmpty()) {
        throw EInOutError(QStringLiteral("Close bad file error: ") + closeError);
    }
}
