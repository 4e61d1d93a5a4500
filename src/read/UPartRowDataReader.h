#pragma once

#include "read/UFilterDataReader.h"

#include <memory>

// A window of the inner reader's rows: inner row StartRow becomes row 1, and at most MaxRows rows
// are shown. The window skips and limits by itself (HasNext), since the conversion loop reads until
// the source has no more rows; the record count only announces the window's size.
class TPartRowDataReader : public TFilterDataReader {
    PD_CLASS(TPartRowDataReader)
public:
    TPartRowDataReader(TDataReader* inner, int startRow, int maxRows)
        : TFilterDataReader(inner), StartRow(startRow), MaxRows(maxRows) {}

    // Opens the inner reader; raises "Error: Skip rows (S) >= Total rows (N)" when its count, known
    // only now, leaves no row.
    void Open() override;
    int GetRowIndex() override;
    void GotoIndex(int index) override;
    int GetRecordCount() override;
    bool HasNext() override;

    int GetStartRow() const { return StartRow; }
    int GetMaxRows() const { return MaxRows; }

private:
    int StartRow;
    int MaxRows;
};

// Wraps reader in the window that skips skipRows rows and takes at most loadRows; raises
// "Error: Skip rows (S) >= Total rows (N)" when a known, positive count leaves no row.
std::unique_ptr<TPartRowDataReader> CreateRowWindow(TDataReader* reader, int skipRows, int loadRows);
