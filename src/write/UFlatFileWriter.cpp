/*
 * Writes encoded text through its own byte buffer to an unbuffered file, flushing once 64 KiB are
 * pending and at Close. Open or Append must come before any WriteText: Open backs up an older file
 * and writes the byte-order mark, while Append continues at the end. A failed write is remembered,
 * and every later write, flush or close raises the same error. Close trims the file to what was
 * written.
 */
#include "write/UFlatFileWriter.h"

#include "core/UAppPaths.h"
#include "core/UException.h"

#include <QFileInfo>

namespace {
QStringConverter::Encoding TextEncoding(const QString& name) {
    const QString n = name.toLower();
    if (n == QLatin1String("ansi") || n.contains(QLatin1String("utf-8"))) {
        return QStringConverter::Utf8;
    }
    if (n == QLatin1String("unicode big endian")) {
        return QStringConverter::Utf16BE;
    }
    return QStringConverter::Utf16LE;
}

QByteArray ByteOrderMark(const QString& name) {
    const QString n = name.toLower();
    if (n == QLatin1String("utf-8 + bom")) {
        return QByteArrayLiteral("\xEF\xBB\xBF");
    }
    if (n == QLatin1String("unicode")) {
        return QByteArrayLiteral("\xFF\xFE");
    }
    if (n == QLatin1String("unicode big endian")) {
        return QByteArrayLiteral("\xFE\xFF");
    }
    return {};
}
// Large enough that a row rarely costs a system call of its own.
constexpr qsizetype PendingLimit = 64 * 1024;
} // namespace

TFlatFileWriter::~TFlatFileWriter() {
    try {
        Close();
    } catch (const std::exception&) {
        // A destructor must not throw; the file is closed by QFile in any case.
    }
}

void TFlatFileWriter::BackupExistingFile() {
    if (!QFileInfo::exists(FileName)) {
        return;
    }
    // QFile::rename fails when the target exists, so an older backup is removed first.
    const QString backup = FileName + QStringLiteral(".bak");
    if (QFileInfo::exists(backup) && !QFile::remove(backup)) {
        throw EInOutError(QStringLiteral("Cannot delete \"") + backup + QLatin1Char('"'));
    }
    if (!QFile::rename(FileName, backup)) {
        throw EInOutError(QStringLiteral("Cannot rename \"") + FileName + QStringLiteral("\" to \"") +
                          backup + QLatin1Char('"'));
    }
}

void TFlatFileWriter::Open() {
    Close();
    // The folder and the backup come before truncating, so a failure there leaves the old file
    // untouched.
    ForceFolder(QFileInfo(FileName).absolutePath());
    BackupExistingFile();
    auto file = std::make_unique<QFile>(FileName);
    // The file starts as one line break, which stays only when nothing at all is written.
    if (!file->open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered) ||
        file->write("\r\n", 2) != 2 || !file->seek(0)) {
        throw EInOutError(QStringLiteral("Cannot create \"") + FileName + QStringLiteral("\": ") +
                          file->errorString());
    }
    OpenFile(std::move(file));
    WriteBytes(ByteOrderMark(Encoding));
}

void TFlatFileWriter::Append() {
    if (!QFileInfo::exists(FileName)) {
        Open();
        return;
    }
    Close();
    auto file = std::make_unique<QFile>(FileName);
    // Opened without Truncate and positioned at the end, so Close's cut at the final position
    // keeps the whole file.
    if (!file->open(QIODevice::ReadWrite | QIODevice::Unbuffered) || !file->seek(file->size())) {
        throw EInOutError(QStringLiteral("Cannot open \"") + FileName + QStringLiteral("\": ") +
                          file->errorString());
    }
    OpenFile(std::move(file));
}

void TFlatFileWriter::OpenFile(std::unique_ptr<QFile> file) {
    Stream = std::move(file);
    // Each opening starts with an empty buffer, no remembered failure and a fresh encoder, so
    // nothing from an earlier file carries over.
    Pending.clear();
    Pending.reserve(PendingLimit);
    FailedWrite.clear();
    Encoder = QStringEncoder(TextEncoding(Encoding));
}

void TFlatFileWriter::Close() {
    if (!Stream) {
        return;
    }
    // When the buffer cannot be written, the file is dropped anyway, so IsOpen turns false and the
    // error still reaches the caller.
    try {
        WritePending();
    } catch (const std::exception&) {
        Stream.reset();
        throw;
    }
    // Taken out of Stream first, so a failing resize below also leaves the writer closed.
    std::unique_ptr<QFile> file = std::move(Stream);
    // Cut what is left of the initial line break behind a shorter text.
    const qint64 written = file->pos();
    // Example: with no byte-order mark and only "x" in UTF-8, the position is 1, so the leftover
    // LF is cut; with nothing written at all, the position is 0 and the two-byte line break stays.
    if (written > 0 && !file->resize(written)) {
        throw EInOutError(QStringLiteral("Cannot write \"") + FileName + QStringLiteral("\": ") +
                          file->errorString());
    }
    file->close();
}

void TFlatFileWriter::WriteBytes(const QByteArray& bytes) {
    if (!Stream) {
        throw EInOutError(QStringLiteral("File is not open: \"") + FileName + QLatin1Char('"'));
    }
    if (!FailedWrite.isEmpty()) {
        throw EInOutError(FailedWrite);
    }
    // Bytes collect until the buffer reaches PendingLimit; only then, or on Flush and Close, do
    // they reach the file.
    Pending.append(bytes);
    if (Pending.size() >= PendingLimit) {
        WritePending();
    }
}

void TFlatFileWriter::WritePending() {
    if (!FailedWrite.isEmpty()) {
        throw EInOutError(FailedWrite);
    }
    // A short write sets no error (a full disk takes part of the text): the rest is written again,
    // and the failure of that attempt says why.
    for (qint64 done = 0; done < Pending.size();) {
        const qint64 written = Stream->write(Pending.constData() + done, Pending.size() - done);
        if (written <= 0) {
            FailedWrite =
                QStringLiteral("Cannot write \"") + FileName + QStringLiteral("\": ") + Stream->errorString();
            // The unwritten rest is dropped, and from here every call raises FailedWrite until the
            // next Open or Append.
            Pending.clear();
            throw EInOutError(FailedWrite);
        }
        done += written;
    }
    Pending.clear();
}

void TFlatFileWriter::Flush() {
    if (Stream) {
        WritePending();
    }
}

void TFlatFileWriter::WriteText(const QString& text) {
    WriteBytes(Encoder.encode(text));
}
