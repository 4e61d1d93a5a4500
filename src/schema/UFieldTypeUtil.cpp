/*
 * Sorts field types into byte and character large objects, dates and times, and numbers, and
 * writes date and time values as fixed-format texts chosen by the field type. The helpers in the
 * anonymous namespace add the fraction and the UTC offset to the two timestamp forms.
 */
#include "schema/UFieldTypeUtil.h"

// ftVarBytes counts as a byte large object here, so IsLobFieldType is true for variable byte
// columns too.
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

// Offset from UTC as " HH:MM", with a minus sign only when negative and no plus sign: -19800 s
// gives 19800 / 3600 = 5 and 1800 / 60 = 30, so " -05:30", while +3600 gives " 01:00".
QString OffsetText(const QDateTime& value) {
    const int seconds = value.offsetFromUtc();
    const int magnitude = seconds < 0 ? -seconds : seconds;
    return QString::asprintf(" %s%.2d:%.2d", seconds < 0 ? "-" : "", magnitude / 3600, magnitude % 3600 / 60);
}
} // namespace

// Types outside the five date and time kinds give an empty text. For example, an ftTimeStampOffset
// of 12:00:00.005 two hours east of UTC ends in "12:00:00.005 02:00".
QString DateTimeFieldText(TFieldType type, const QDateTime& value) {
    switch (type) {
    case ftDate:
        return value.date().toString(QStringLiteral("yyyy-MM-dd"));
    case ftTime:
        return value.time().toString(QStringLiteral("HH:mm:ss"));
    case ftDateTime:
        return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case ftTimeStamp:
        return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + FractionText(value.time());
    case ftTimeStampOffset:
        return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + FractionText(value.time()) +
               OffsetText(value);
    default:
        return {};
    }
}
