/*
 * Gives each TFieldType its enumerator name by position in a table, and tells the whole-number
 * types apart.
 */
#include "dac/UDataTypes.h"

QString FieldTypeName(TFieldType type) {
    // The table follows the enum order; a new enumerator needs its name added at the same
    // position.
    static const char* const names[] = {
        "ftUnknown",     "ftString",    "ftSmallint",   "ftInteger",       "ftWord",     "ftBoolean",
        "ftFloat",       "ftCurrency",  "ftBCD",        "ftDate",          "ftTime",     "ftDateTime",
        "ftBytes",       "ftVarBytes",  "ftAutoInc",    "ftBlob",          "ftMemo",     "ftGraphic",
        "ftFmtMemo",     "ftFixedChar", "ftWideString", "ftLargeint",      "ftOraBlob",  "ftOraClob",
        "ftGuid",        "ftTimeStamp", "ftFMTBcd",     "ftFixedWideChar", "ftWideMemo", "ftOraTimeStamp",
        "ftOraInterval", "ftLongWord",  "ftShortint",   "ftByte",          "ftExtended", "ftTimeStampOffset",
        "ftSingle"};
    const int i = static_cast<int>(type);
    // Out-of-range values, such as a TFieldType cast from 99, give "ftUnknown" instead of reading
    // past the table.
    if (i < 0 || i >= static_cast<int>(sizeof(names) / sizeof(names[0]))) {
        return QStringLiteral("ftUnknown");
    }
    return QString::fromLatin1(names[i]);
}

bool IsIntegerFieldType(TFieldType type) {
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftShortint:
    case ftByte:
    case ftLongWord:
        return true;
    default:
        return false;
    }
}
