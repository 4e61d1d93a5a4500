#pragma once
// What a destination column's value text stands for, decided once for both ways values reach the
// database: bound as parameters, or written as literals into statements and SQL files. A text that
// one way stores as NULL, as a number or refuses is stored as NULL, as that number or refused by the
// other way too.

#include "dac/UDataTypes.h"

#include <QString>
#include <QStringView>

// How a destination column's value text is bound or written.
enum class TValueClass { Integer, Boolean, Float, ExactNumber, Date, BinaryLob, TextLob, Text };

// Integer class: smallint, integer, word, autoincrement (and the other small integer kinds); float
// class: float, currency, single, extended; BCD, formatted BCD and large integers are numbers too,
// but kept as exact texts so that no digit is lost to floating point; date class: date, time,
// date-time and time stamps; large objects; everything else is text.
TValueClass ValueClassOf(TFieldType type);

inline bool IsNumberClass(TValueClass valueClass) {
    return valueClass == TValueClass::Integer || valueClass == TValueClass::Float ||
           valueClass == TValueClass::ExactNumber;
}

// The null marks of every class: a null text (how readers hand over a NULL), "null" or "(null)" in
// exact case. A column's configured null text comes on top of these.
inline bool IsNullMarkText(const QString& value) {
    // Sizes first: every value of every row passes here.
    return value.isNull() || (value.size() == 4 && value == QLatin1String("null")) ||
           (value.size() == 6 && value == QLatin1String("(null)"));
}

// The numeric null marks, on a trimmed text: the empty text, "-", "--" and "N/A" (any case). Other
// words ("NA", "nan", "NULL") are no numbers and are refused, unless configured as the column's
// null text.
bool IsNumericNullMark(QStringView trimmed);

// A number column's value text, trimmed and cut to what stands between the first "(" and the next
// ")" ("(1,234)" -> "1,234"); a null text when it is a numeric null mark. Its number format comes next.
QString NumberSourceText(const QString& value);

// A number with a decimal point as the number format gives it: ASCII digits with an optional sign,
// a point anywhere and an exponent ("-12.50", "+7", "1.5e3", ".5", "5."). No words: "nan" and "inf"
// are refused.
bool IsNumberText(QStringView text);

// A number text a statement may hold as it is: at most 65 digits before any exponent (with more, a
// server may read it as a floating-point number and round it).
bool IsUnquotedNumber(QStringView text);

// "-42", "+7": ASCII digits with an optional sign.
bool IsIntegerText(QStringView text);

// Raises "'<text>' is not a valid integer value" unless an integer-class number is an integer text,
// "... floating point value" (float class) or "... number" unless pointText, the number with a
// decimal point, is a number text. An integer column takes no fraction: the server would round it.
void RequireNumberText(QStringView pointText, TValueClass valueClass, const QString& text);
