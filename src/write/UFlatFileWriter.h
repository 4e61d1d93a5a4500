#pragma once

#include "write/UFileWriter.h"

#include <QFile>
#include <QStringEncoder>
#include <memory>

// A file sink that writes plain text in the chosen encoding. Opening keeps an older file of the
// same name as "<name>.bak" and starts the new one with the encoding's byte-order mark.
// Encodings: "ANSI" (the system code page, UTF-8 here), any name containing "UTF-8",
// "Unicode Big Endian" (UTF-16 BE), anything else UTF-16 LE; byte-order marks for
// "UTF-8 + BOM", "Unicode" and "Unicode Big Endian" only.
class TFlatFileWriter : public TFileWriter {
    PD_CLASS(TFlatFileWriter)
public:
    ~TFlatFileWriter() override;

    // Raises EInOutError when the folder, the backup or the file cannot be made.
    virtual void Open();
    // Opens the file to write after its end: no backup, no byte-order mark. A missing file is
    // opened as by Open. Raises EInOutError as Open does.
    void Append();
    virtual void Close();
    bool IsOpen() const { return Stream != nullptr; }
    // Raises EInOutError when the file is not open or the write fails. After a failed write every
    // further write fails with the same error: what reached the file is no longer known.
    void WriteText(const QString& text);
    // Hands what is buffered to the system; raises EInOutError when that fails (a full disk).
    void Flush();

private:
    void BackupExistingFile();
    void OpenFile(std::unique_ptr<QFile> file);
    void WriteBytes(const QByteArray& bytes);
    void WritePending();

    // Unbuffered: the writer keeps its own buffer so that a failed write reports the system's reason.
    std::unique_ptr<QFile> Stream;
    QByteArray Pending;
    QString FailedWrite;
    QStringEncoder Encoder;
};
