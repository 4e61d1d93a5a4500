/*
 * Keeps rows of value texts in one UTF-16 buffer. Append adds a value to the open row and records
 * its end in FTextEnds; EndRow closes the row by recording the value count in FRowEnds. BeginRow
 * and DropOpenRow cut back to the last closed row, and QuotedRow rebuilds a row's texts from the
 * two offset lists.
 */
#include "write/URowTextBuffer.h"

#include "write/UDBWriteExecutor.h"

#include <QStringList>

void TRowTextBuffer::BeginRow() {
    if (FTextEnds.size() > KeptValues()) {
        DropOpenRow();
    }
}

void TRowTextBuffer::Append(const QString& value) {
    // Through a view: QString::utf16() would turn a null text (a NULL) into an empty one.
    const QStringView text(value);
    FTexts.append(text.utf16(), static_cast<size_t>(text.size()));
    FTextEnds.push_back(FTexts.size());
}

void TRowTextBuffer::EndRow() {
    FRowEnds.push_back(FTextEnds.size());
}

void TRowTextBuffer::DropOpenRow() {
    const size_t kept = KeptValues();
    // With FRowEnds {3, 5} and seven value ends, five ends stay and the texts end at FTextEnds[4].
    FTextEnds.resize(kept);
    FTexts.resize(kept == 0 ? 0 : FTextEnds.back());
}

void TRowTextBuffer::Clear() {
    FTexts.clear();
    FTextEnds.clear();
    FRowEnds.clear();
}

QString TRowTextBuffer::QuotedRows() const {
    QString text;
    for (int row = 0; row < RowCount(); ++row) {
        text += QStringLiteral("\r\n") + QuotedRow(row);
    }
    return text;
}

QString TRowTextBuffer::QuotedRow(int row) const {
    // With FRowEnds {2, 5}, row 1 covers values 2 to 4, each from the end of the value before it
    // to its own end.
    const size_t first = row == 0 ? 0 : FRowEnds[static_cast<size_t>(row) - 1];
    const size_t end = FRowEnds[static_cast<size_t>(row)];
    QStringList values;
    values.reserve(static_cast<qsizetype>(end - first));
    for (size_t value = first; value < end; ++value) {
        const size_t start = value == 0 ? 0 : FTextEnds[value - 1];
        values.append(
            QString::fromUtf16(FTexts.data() + start, static_cast<qsizetype>(FTextEnds[value] - start)));
    }
    return QuotedRowText(values);
}
