/*
 * Returns a column's detected date format from the parser only when IsEnabled and IsDateField both
 * pass and GetParser is non-null; the base class passes neither check.
 */
#include "format/UDateFormatMatcher.h"

#include "format/UDateFormatParser.h"

QString TDateFormatMatcher::Match(const QString& fieldName, int columnIndex, const TSampleRows& rows) {
    if (!IsEnabled() || !IsDateField(fieldName) || GetParser() == nullptr) {
        return QString();
    }
    return DetectColumnFormat(rows, columnIndex);
}

QString TDateFormatMatcher::DetectColumnFormat(const TSampleRows& rows, int columnIndex) {
    return GetParser()->DetectColumnFormat(rows, columnIndex);
}
