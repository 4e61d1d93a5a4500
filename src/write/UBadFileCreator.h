#pragma once

#include "core/UObject.h"
#include "write/UTxtWriter.h"

#include <memory>

class TDataReader;

// The bad-row file of one conversion item: the source rows that could not be written, as a
// UTF-8 comma-separated file with every value double-quoted. It is opened at the first failed row
// (an older file becomes "<name>.bak"), takes single rows and batch failure texts alike, falls back
// to the documents folder when it cannot be made where the reader placed it, and is deleted at the
// end of a run without failures. It never stops a conversion: its own errors are only logged.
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
    void EndCreate();

    bool HasBadRows() const { return FHasBadRows; }
    const QString& FileName() const { return FFileName; }

private:
    // Opens the file once per run; failures are logged, never raised.
    void EnsureOpen();
    void OpenWriter();

    QString FFileName;
    bool FHasBadRows = false;
    TDataReader* FReader = nullptr; // borrowed
    std::unique_ptr<TTxtWriter> FWriter;
    int FFieldCount = 0;
    bool FIsOpen = false;
};
