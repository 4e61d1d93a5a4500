#pragma once
// Classes of data-access field types and the rule by which a field value becomes text.

#include "dac/UDataTypes.h"

#include <QDateTime>
#include <QString>

bool IsBlobFieldType(TFieldType type);     // binary large object
bool IsClobFieldType(TFieldType type);     // text large object
bool IsLobFieldType(TFieldType type);      // either of the two
bool IsDateTimeFieldType(TFieldType type); // date, time, time stamp, time stamp with offset
bool IsNumericFieldType(TFieldType type);  // exactly the nine integer/float/currency/BCD kinds

// Text of a date or time value of the given type: ftDate "yyyy-mm-dd", ftTime "hh:nn:ss",
// ftDateTime "yyyy-mm-dd hh:nn:ss", time stamps with milliseconds after the seconds (".0" when
// zero, else three digits), time stamps with offset followed by " hh:mm" of the offset.
// Empty for other types.
QString DateTimeFieldText(TFieldType type, const QDateTime& value);
