/*
 * Shifts the inner reader's row numbers by StartRow-1 and stops after MaxRows rows. The row check
 * runs when the window is made and again on Open, when the count may first be known.
 */
#include "read/UPartRowDataReader.h"

#include "core/UException.h"

#include <algorithm>

namespace {
void CheckRowsLeft(int count, int skipRows) {
    // Example: a count of 10 with skipRows 10 raises, and skipRows 9 leaves row 10. A count of 0
    // or -1 never raises.
    if (count > 0 && count < skipRows + 1) {
        throw Exception(QStringLiteral("Error: Skip rows (") + QString::number(skipRows) +
                        QStringLiteral(") >= Total rows (") + QString::number(count) + QLatin1Char(')'));
    }
}
} // namespace

void TPartRowDataReader::Open() {
    Inner->Open();
    CheckRowsLeft(Inner->GetRecordCount(), StartRow - 1);
}

int TPartRowDataReader::GetRowIndex() {
    // Example: with StartRow 4, inner row 4 is shown as row 1.
    return Inner->GetRowIndex() - (StartRow - 1);
}

void TPartRowDataReader::GotoIndex(int index) {
    Inner->GotoIndex(index + StartRow - 1);
}

int TPartRowDataReader::GetRecordCount() {
    const int innerCount = Inner->GetRecordCount();
    if (innerCount == -1) {
        return -1;
    }
    // Example: 10 inner rows, StartRow 4 and MaxRows 5 give min(7,5)=5, and StartRow 12 gives 0
    // rather than a negative count.
    return std::max(0, std::min(innerCount - (StartRow - 1), MaxRows));
}

bool TPartRowDataReader::HasNext() {
    // The window ends here, not at a count taken before reading: rows the source gained meanwhile
    // must neither shift nor widen it.
    if (Inner->GetRowIndex() < StartRow) {
        // The first call moves the inner reader past the skipped rows.
        Inner->GotoIndex(StartRow);
    }
    return GetRowIndex() <= MaxRows && Inner->HasNext();
}

std::unique_ptr<TPartRowDataReader> CreateRowWindow(TDataReader* reader, int skipRows, int loadRows) {
    CheckRowsLeft(reader->GetRecordCount(), skipRows);
    // skipRows counts the rows dropped and StartRow is the first row kept, hence the +1.
    return std::make_unique<TPartRowDataReader>(reader, skipRows + 1, loadRows);
}
