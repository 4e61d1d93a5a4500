/*
 * Maps each visible column position to an inner column through the ColumnIndexes text list and
 * reads names and values there, while row movement stays with the pass-through base.
 */
#include "read/UPartColumnDataReader.h"

#include "core/UException.h"

int TPartColumnDataReader::InnerIndex(int index) const {
    const QString& entry = ColumnIndexes->Strings(index);
    bool ok = false;
    // Example: entry "3" maps to inner column 3, and entry "x" raises "'x' is not a valid integer
    // value".
    const int column = entry.toInt(&ok);
    if (!ok) {
        throw Exception(QLatin1Char('\'') + entry + QStringLiteral("' is not a valid integer value"));
    }
    return column;
}

int TPartColumnDataReader::GetFieldCount() {
    return ColumnIndexes->Count();
}

QString TPartColumnDataReader::GetFieldName(int index) {
    const int column = InnerIndex(index);
    // A -1 entry gives a null text here, while FilteredValue gives an empty text for it.
    return column == -1 ? QString() : Inner->GetFieldName(column);
}

QString TPartColumnDataReader::GetValue(int index) {
    const int column = InnerIndex(index);
    return column == -1 ? QString() : Inner->GetValue(column);
}

QString TPartColumnDataReader::FilteredValue(int index) {
    const int column = InnerIndex(index);
    // A column without a source is an empty text, not a NULL.
    return column == -1 ? QStringLiteral("") : Inner->FilteredValue(column);
}
