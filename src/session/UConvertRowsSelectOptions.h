#pragma once
// Which rows of each source are converted: all of them, or a window of LoadRows rows after SkipRows.

#include "core/UDataConvertModel.h"

class TConvertRowsSelectOptions : public TDataConvertModel {
    PD_CLASS(TConvertRowsSelectOptions)
public:
    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;

    // Only "part" (any case) selects a window; the pages write "All" or "Part".
    bool IsPartMode() const;
    // Raises "Error: Skip rows (S) >= Total rows (n)" when a window is selected and a known, positive
    // record count leaves no row after the skipped ones.
    void CheckRecordCount(int recordCount) const;
    // First row of the window, 1-based.
    int FirstRow() const { return SkipRows + 1; }

    QString LoadRowsType;
    int LoadRows = 0;
    int SkipRows = 0;
};
