#include "format/UCanonicalDateText.h"

namespace {

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The number of the digits at [pos, pos + count); the caller has checked they are digits.
int NumberAt(QStringView text, qsizetype pos, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
        value = value * 10 + (text[pos + i].unicode() - u'0');
    }
    return value;
}

bool AreDigits(QStringView text, qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to; ++i) {
        if (!IsDigit(text[i])) {
            return false;
        }
    }
    return true;
}

// Digits everywhere except the separators of "yyyy-MM-dd HH:mm:ss.f..." up to length (10, 19 or
// more); checked by position: every date of every row passes here.
bool HasLayout(QStringView text, qsizetype length) {
    if (text[4] != u'-' || text[7] != u'-' || !AreDigits(text, 0, 4) || !AreDigits(text, 5, 7) ||
        !AreDigits(text, 8, 10)) {
        return false;
    }
    if (length == 10) {
        return true;
    }
    if (text[10] != u' ' || text[13] != u':' || text[16] != u':' || !AreDigits(text, 11, 13) ||
        !AreDigits(text, 14, 16) || !AreDigits(text, 17, 19)) {
        return false;
    }
    return length == 19 || (text[19] == u'.' && AreDigits(text, 20, length));
}

QLatin1StringView FractionMask(qsizetype digits) {
    switch (digits) {
    case 1:
        return QLatin1StringView("yyyy-mm-dd hh24:mi:ss.f");
    case 2:
        return QLatin1StringView("yyyy-mm-dd hh24:mi:ss.ff");
    case 3:
        return QLatin1StringView("yyyy-mm-dd hh24:mi:ss.fff");
    case 6:
        return QLatin1StringView("yyyy-mm-dd hh24:mi:ss.ffffff");
    case 7:
        return QLatin1StringView("yyyy-mm-dd hh24:mi:ss.fffffff");
    case 9:
        return QLatin1StringView("yyyy-mm-dd hh24:mi:ss.fffffffff");
    default:
        return {}; // no mask has that many digits
    }
}

} // namespace

QLatin1StringView CanonicalDateMask(QStringView text) {
    const qsizetype length = text.size();
    if (length == 10) {
        return HasLayout(text, length) ? QLatin1StringView("yyyy-mm-dd") : QLatin1StringView();
    }
    if (length == 19) {
        return HasLayout(text, length) ? QLatin1StringView("yyyy-mm-dd hh24:mi:ss") : QLatin1StringView();
    }
    if (length < 21 || length > 29 || !HasLayout(text, length)) {
        return {};
    }
    return FractionMask(length - 20);
}

namespace {

// The parts of a text CanonicalDateMask recognised; milliseconds from the first three fraction
// digits, a short fraction padded with zeros.
struct TDateParts {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Msec = 0;
};

TDateParts PartsOf(QStringView text) {
    TDateParts p;
    p.Year = NumberAt(text, 0, 4);
    p.Month = NumberAt(text, 5, 2);
    p.Day = NumberAt(text, 8, 2);
    if (text.size() >= 19) {
        p.Hour = NumberAt(text, 11, 2);
        p.Minute = NumberAt(text, 14, 2);
        p.Second = NumberAt(text, 17, 2);
        for (qsizetype i = 20; i < 23; ++i) {
            p.Msec = p.Msec * 10 + (i < text.size() ? text[i].unicode() - u'0' : 0);
        }
    }
    return p;
}

// What QDate and QTime accept, asked without building either.
bool IsValid(const TDateParts& p) {
    return QDate::isValid(p.Year, p.Month, p.Day) && QTime::isValid(p.Hour, p.Minute, p.Second, p.Msec);
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar (year 1 or later), counted in
// 400-year eras of 146097 days with the year starting in March.
qint64 DaysSinceEpoch(const TDateParts& p) {
    const int year = p.Year - (p.Month <= 2 ? 1 : 0);
    const int era = year / 400;
    const int yearOfEra = year - era * 400;
    const int dayOfYear = (153 * (p.Month + (p.Month > 2 ? -3 : 9)) + 2) / 5 + p.Day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return qint64(era) * 146097 + dayOfEra - 719468;
}

} // namespace

bool CanonicalDateParts(QStringView text, QDate& date, QTime& time) {
    const TDateParts p = PartsOf(text);
    date = QDate(p.Year, p.Month, p.Day);
    time = QTime(p.Hour, p.Minute, p.Second, p.Msec);
    return date.isValid() && time.isValid();
}

bool IsValidCanonicalDate(QStringView text) {
    return !CanonicalDateMask(text).isEmpty() && IsValid(PartsOf(text));
}

QDateTime CanonicalDateValue(QStringView text) {
    // Computed without QDate: every date of every row of a load passes here.
    const TDateParts p = PartsOf(text);
    if (!IsValid(p)) {
        return {};
    }
    const qint64 msecs =
        DaysSinceEpoch(p) * 86400000 + ((p.Hour * 60 + p.Minute) * 60 + p.Second) * qint64(1000) + p.Msec;
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}
