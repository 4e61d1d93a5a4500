#pragma once
// Rows of a streaming result copied out of the link so that another statement can use it; they are
// read in order and dropped when the last is passed.

#include <QByteArray>
#include <vector>

class TMysqlRowBuffer {
public:
    void Start(int columns);
    void Clear();
    bool Active() const { return FActive; }
    qsizetype Bytes() const { return FBytes.size(); }

    // Copies one row; data == nullptr is SQL NULL.
    void Append(const std::vector<const char*>& data, const std::vector<unsigned long>& lengths);
    // Makes the next row current; false when none is left.
    bool Next();
    bool HasRow() const { return FRow >= 0 && FRow < FRows; }
    const char* Data(int column) const;
    unsigned long Length(int column) const { return FLengths[Cell(column)]; }

private:
    size_t Cell(int column) const { return static_cast<size_t>(FRow) * FColumns + column; }

    bool FActive = false;
    int FColumns = 0;
    int FRows = 0;
    int FRow = -1;
    QByteArray FBytes;
    std::vector<qsizetype> FOffsets; // -1 for NULL
    std::vector<unsigned long> FLengths;
};
