#pragma once

#include "core/UObject.h"
#include "write/UTxtWriter.h"

#include <memory>

class TDataReader;

// The bad-row file of one conversion item: the source rows that could not be written, as a
// UTF-8 comma-separated file with every value double-quoted. It is opened at the first failed row
// (an older file becomes "<name>.bak"), takes single rows and batch failure texts alike, and falls
// back to the documents folder when it cannot be made where the reader placed it. Each item of a
// process gets a name of its own ("<name>_2.csv" when another item had the reader's name). A file
// this item made and left empty is deleted at the end; no other file is. A failure to create, write
// or close the file raises EInOutError ("Create bad file error: ", "Write bad file error: ",
// "Close bad file error: "): rows refused by the destination must not be lost without a word.
class TBadFileCreator : public TObject {
    PD_CLASS(TBadFileCreator)
public:
    TBadFileCreator();
    ~TBadFileCreator() override;

    void DoAfterDataReaderOpen(TDataReader* reader);
    void StartCreate();
    // Writes the reader's current row, raw values, one line.
    void WriteCurrentRow();
    // Writes text followed by CR LF.
    void WriteText(const QString& text);
    // Writes what is buffered to the disk.
    void Flush();
    void EndCreate();

    // The wanted name, or the first "<base>_<n>.<suffix>" no earlier item of this process took.
    static QString ClaimFileName(const QString& wanted);

    bool HasBadRows() const { return FHasBadRows; }
    const QString& FileName() const { return FFileName; }

private:
    // Opens the file once per run.
    void EnsureOpen();
    void OpenWriter();

    QString FFileName;
    bool FHasBadRows = false;
    TDataReader* FReader = nullptr; // borrowed
    std::unique_ptr<TTxtWriter> FWriter;
    int FFieldCount = 0;
    bool FIsOpen = false;
    bool FCreated = false; // this item made the file in this run
};
