#pragma once

#include <QString>
#include <string>
#include <vector>

// The value texts of the rows a strategy has handed to the database and not yet seen committed, kept
// so that they can be reported when the database loses them. The texts lie one after another in one
// buffer that keeps its capacity: keeping a row allocates nothing once the buffer has grown.
class TRowTextBuffer {
public:
    // Starts the open row anew when it already holds texts (a row abandoned before its end).
    void BeginRow();
    void Append(const QString& value);
    // The open row becomes a kept row.
    void EndRow();
    // The open row is dropped; the kept rows stay.
    void DropOpenRow();
    // Drops every row.
    void Clear();

    int RowCount() const { return static_cast<int>(FRowEnds.size()); }
    // Characters held, open row included.
    size_t Chars() const { return FTexts.size(); }
    // The kept rows as the bad-row file takes failed rows: CR LF + one quoted value list per row.
    QString QuotedRows() const;
    // Kept row `row` (0-based) as one quoted value list.
    QString QuotedRow(int row) const;

private:
    size_t KeptValues() const { return FRowEnds.empty() ? 0 : FRowEnds.back(); }

    std::u16string FTexts;
    std::vector<size_t> FTextEnds; // where each value's text ends in FTexts
    std::vector<size_t> FRowEnds;  // per kept row: the number of FTextEnds up to its end
};
