#pragma once

#include "core/UStringList.h"
#include "read/UFilterDataReader.h"

// Shows a subset of the inner reader's columns, in any order. Entry i of ColumnIndexes is the
// inner column shown at position i, or "-1" for a column without source (empty name and value).
class TPartColumnDataReader : public TFilterDataReader {
    PD_CLASS(TPartColumnDataReader)
public:
    TPartColumnDataReader(TDataReader* inner, const TStringList* columnIndexes)
        : TFilterDataReader(inner), ColumnIndexes(columnIndexes) {}

    int GetFieldCount() override;
    QString GetFieldName(int index) override;
    QString GetValue(int index) override;
    QString FilteredValue(int index) override;

private:
    // Inner column of visible column index; raises for a non-numeric entry.
    int InnerIndex(int index) const;

    const TStringList* ColumnIndexes; // borrowed
};
