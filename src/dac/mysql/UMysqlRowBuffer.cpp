/*
 * Keeps copied rows in one flat byte array, with a cell offset and length for each column of each
 * row, indexed row by row. Start resets the buffer and sets the row width, Append adds rows, and
 * Next moves a cursor that Data and Length read through.
 */
#include "dac/mysql/UMysqlRowBuffer.h"

void TMysqlRowBuffer::Start(int columns) {
    Clear();
    FActive = true;
    FColumns = columns;
}

void TMysqlRowBuffer::Clear() {
    FActive = false;
    FRows = 0;
    FRow = -1;
    FBytes = QByteArray();
    FOffsets = {};
    FLengths = {};
}

void TMysqlRowBuffer::Append(const std::vector<const char*>& data,
                             const std::vector<unsigned long>& lengths) {
    for (int i = 0; i < FColumns; ++i) {
        if (data[i] == nullptr) {
            FOffsets.push_back(-1);
            FLengths.push_back(0);
            continue;
        }
        FOffsets.push_back(FBytes.size());
        FLengths.push_back(lengths[i]);
        FBytes.append(data[i], static_cast<qsizetype>(lengths[i]));
    }
    ++FRows;
}

bool TMysqlRowBuffer::Next() {
    // The cursor stops at FRows, so further calls past the end keep returning false without the
    // index growing.
    if (FRow < FRows) {
        ++FRow;
    }
    return FRow < FRows;
}

const char* TMysqlRowBuffer::Data(int column) const {
    const qsizetype offset = FOffsets[Cell(column)];
    return offset < 0 ? nullptr : FBytes.constData() + offset;
}
