/*
 * Recognizes date texts in the exact layout "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss" or the latter plus
 * a fraction. For such a text it returns the matching format mask in hh24/mi notation, and an
 * empty mask otherwise. It also parses such a text into a date and time and into a UTC date-time.
 * CanonicalDateParts does not check the layout itself and expects a text that CanonicalDateMask
 * accepted.
 */
#include "read/UCanonicalDateText.h"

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

// Digits everywhere except the separators of "yyyy-MM-dd HH:mm:ss.f..." up to length.
bool HasLayout(QStringView text, qsizetype length) {
    static constexpr char16_t kLayout[] = u"0000-00-00 00:00:00.";
    for (qsizetype i = 0; i < length; ++i) {
        // Positions from 20 onward are fraction digits.
        const char16_t expected = i < 20 ? kLayout[i] : u'0';
        if (expected == u'0' ? !IsDigit(text[i]) : text[i] != expected) {
            return false;
        }
    }
    return true;
}

QLatin1StringView FractionMask(qsizetype digits) {
    // A fraction of 4, 5 or 8 digits passes the layout test but still gets no mask.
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
    // Length 20 is a trailing point with no fraction, so it is refused; lengths 21 to 29 allow 1
    // to 9 fraction digits.
    if (length < 21 || length > 29 || !HasLayout(text, length)) {
        return {};
    }
    return FractionMask(length - 20);
}

bool CanonicalDateParts(QStringView text, QDate& date, QTime& time) {
    date = QDate(NumberAt(text, 0, 4), NumberAt(text, 5, 2), NumberAt(text, 8, 2));
    time = QTime(0, 0);
    if (text.size() >= 19) {
        // Milliseconds are the first three fraction digits, a short fraction padded with zeros.
        int msec = 0;
        for (qsizetype i = 20; i < 23; ++i) {
            // For example, ".5" gives 500 and ".1234567" gives 123, with the later digits dropped.
            msec = msec * 10 + (i < text.size() ? text[i].unicode() - u'0' : 0);
        }
        time = QTime(NumberAt(text, 11, 2), NumberAt(text, 14, 2), NumberAt(text, 17, 2), msec);
    }
    // A month of 13 or an hour of 24 fails here, even though the layout test accepted it.
    return date.isValid() && time.isValid();
}

QDateTime CanonicalDateValue(QStringView text) {
    QDate date;
    QTime time;
    if (!CanonicalDateParts(text, date, time)) {
        return {};
    }
    return QDateTime(date, time, Qt::UTC);
}
