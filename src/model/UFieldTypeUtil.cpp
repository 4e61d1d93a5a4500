#include "model/UFieldTypeUtil.h"

#include <cstdio>

bool IsBlobFieldType(TFieldType type) {
    return type == ftVarBytes || type == ftBlob || type == ftGraphic || type == ftOraBlob;
}

bool IsClobFieldType(TFieldType type) {
    return type == ftMemo || type == ftFmtMemo || type == ftOraClob || type == ftWideMemo;
}

bool IsLobFieldType(TFieldType type) {
    return IsBlobFieldType(type) || IsClobFieldType(type);
}

bool IsDateTimeFieldType(TFieldType type) {
    return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp ||
           type == ftTimeStampOffset;
}

bool IsNumericFieldType(TFieldType type) {
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
    case ftLargeint:
    case ftShortint:
        return true;
    default:
        return false;
    }
}

namespace {
// Milliseconds after the seconds. Zero prints as ".0"; other values keep three digits so that
// 5 ms never reads back as half a second.
QString FractionText(const QTime& time) {
    const int ms = time.msec();
    return ms == 0 ? QStringLiteral(".0") : QStringLiteral(".%1").arg(ms, 3, 10, QLatin1Char('0'));
}

// "yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss" formatted by hand: every date of every row read passes
// here, and the calendar's own formatting costs more than the rest of the value. Invalid values and
// years outside 0..9999 keep the calendar's form.
QString DateText(const QDate& date) {
    if (!date.isValid() || date.year() < 0 || date.year() > 9999) {
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    }
    char text[16];
    const int length =
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year(), date.month(), date.day());
    return QString::fromLatin1(text, length);
}

QString DateTimeText(const QDateTime& value) {
    const QDate date = value.date();
    if (!value.isValid() || date.year() < 0 || date.year() > 9999) {
        return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    const QTime time = value.time();
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.year(),
                                     date.month(), date.day(), time.hour(), time.minute(), time.second());
    return QString::fromLatin1(text, length);
}

QString OffsetText(const QDateTime& value) {
    const int seconds = value.offsetFromUtc();
    const int magnitude = seconds < 0 ? -seconds : seconds;
    return QString::asprintf(" %s%.2d:%.2d", seconds < 0 ? "-" : "", magnitude / 3600, magnitude % 3600 / 60);
}
} // namespace

QString DateTimeFieldText(TFieldType type, const QDateTime& value) {
    switch (type) {
    case ftDate:
        return DateText(value.date());
    case ftTime:
        return value.time().toString(QStringLiteral("HH:mm:ss"));
    case ftDateTime:
        return DateTimeText(value);
    case ftTimeStamp:
        return DateTimeText(value) + FractionText(value.time());
    case ftTimeStampOffset:
        return DateTimeText(value) + FractionText(value.time()) + OffsetText(value);
    default:
        return {};
    }
}
