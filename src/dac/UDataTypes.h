#pragma once
// Field types of the data-access layer, with the names the rest of the program uses.

#include <QString>

enum TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftFixedChar,
    ftWideString,
    ftLargeint,
    ftOraBlob,
    ftOraClob,
    ftGuid,
    ftTimeStamp,
    ftFMTBcd,
    ftFixedWideChar,
    ftWideMemo,
    ftOraTimeStamp,
    ftOraInterval,
    ftLongWord,
    ftShortint,
    ftByte,
    ftExtended,
    ftTimeStampOffset,
    ftSingle,
};

// "ftInteger" for ftInteger, ...
QString FieldTypeName(TFieldType type);

// The whole-number types, signed or not, of any width.
bool IsIntegerFieldType(TFieldType type);
