#pragma once
// Date texts in the layouts the database readers deliver ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", the
// latter with 1, 2, 3, 6, 7 or 9 fraction digits), recognised and decoded by position. Readers and
// writers meet every date of every row; formatting or the pattern table cost many times as much.

#include <QDateTime>
#include <QLatin1StringView>
#include <QStringView>

// The date mask (as the format detector names it) whose layout the text has exactly, character for
// character; empty for any other text.
QLatin1StringView CanonicalDateMask(QStringView text);

// The date and time of a text CanonicalDateMask recognised (midnight for a date alone), milliseconds
// from the first three fraction digits; false when the calendar rejects a component.
bool CanonicalDateParts(QStringView text, QDate& date, QTime& time);

// True when text has a layout CanonicalDateMask recognises and names a day and time the calendar
// knows (what CanonicalDateParts accepts).
bool IsValidCanonicalDate(QStringView text);

// The wall-clock value of a text CanonicalDateMask recognised, with milliseconds from the first
// three fraction digits and Qt::UTC, as the pattern parser gives it; invalid when the calendar
// rejects a component (month 00, 30 February, hour 24, ...), which the caller leaves to the parser.
QDateTime CanonicalDateValue(QStringView text);
