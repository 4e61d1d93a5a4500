#pragma once
// Date texts in the layouts the database readers deliver ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", the
// latter with 1, 2, 3, 6, 7 or 9 fraction digits), recognised and decoded by position. Writers take
// every date of every row; the pattern table gives the same value for these layouts at many times
// the cost.

#include <QDateTime>
#include <QLatin1StringView>
#include <QStringView>

// The date mask (as the format detector names it) whose layout the text has exactly, character for
// character; empty for any other text.
QLatin1StringView CanonicalDateMask(QStringView text);

// The wall-clock value of a text CanonicalDateMask recognised, with milliseconds from the first
// three fraction digits and Qt::UTC, as the pattern parser gives it; invalid when the calendar
// rejects a component (month 00, 30 February, hour 24, ...), which the caller leaves to the parser.
QDateTime CanonicalDateValue(QStringView text);
