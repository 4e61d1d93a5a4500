/*
 * Classifies destination field types and checks the texts of number columns. NumberSourceText
 * trims a value and cuts it to what stands in parentheses. IsNumberText and IsIntegerText scan
 * that text left to right with the SkipDigits and SignLength helpers and accept it only when the
 * scan ends exactly at the text's end. RequireNumberText chooses the integer or the general check
 * by value class and throws an Exception naming the class when the check fails.
 */
#include "format/UValueClass.h"

#include "core/UException.h"

#include <algorithm>

namespace {
bool IsAsciiDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Moves i past ASCII digits; their count.
qsizetype SkipDigits(QStringView text, qsizetype& i) {
    const qsizetype start = i;
    while (i < text.size() && IsAsciiDigit(text.at(i))) {
        ++i;
    }
    return i - start;
}

// 1 for a leading '-' or '+', else 0; it only looks at the front, so callers pass text.mid(i) to
// test a position after the start.
qsizetype SignLength(QStringView text) {
    return !text.isEmpty() && (text.front() == u'-' || text.front() == u'+') ? 1 : 0;
}
} // namespace

TValueClass ValueClassOf(TFieldType type) {
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftShortint:
    case ftByte:
    case ftLongWord:
        return TValueClass::Integer;
    case ftBoolean:
        return TValueClass::Boolean;
    case ftFloat:
    case ftCurrency:
    case ftSingle:
    case ftExtended:
        return TValueClass::Float;
    case ftBCD:
    case ftFMTBcd:
    case ftLargeint:
        return TValueClass::ExactNumber;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
    case ftOraTimeStamp:
    case ftTimeStampOffset:
        return TValueClass::Date;
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftOraBlob:
        return TValueClass::BinaryLob;
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
    case ftWideMemo:
        return TValueClass::TextLob;
    default:
        return TValueClass::Text;
    }
}

bool IsNumericNullMark(QStringView trimmed) {
    // Switching on the size first lets most texts leave after one comparison; only sizes 0 to 3
    // can be a mark.
    switch (trimmed.size()) {
    case 0:
        return true;
    case 1:
        return trimmed.front() == u'-';
    case 2:
        return trimmed == QLatin1String("--");
    case 3:
        return trimmed.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0;
    default:
        return false;
    }
}

QString NumberSourceText(const QString& value) {
    const QStringView trimmed = QStringView(value).trimmed();
    if (IsNumericNullMark(trimmed)) {
        return {};
    }
    // By hand: the general search costs more than the rest of a short number's checks.
    const qsizetype open = std::find(trimmed.begin(), trimmed.end(), u'(') - trimmed.begin();
    if (open == trimmed.size()) {
        return trimmed.size() == value.size() ? value : trimmed.toString(); // no copy for most values
    }
    // The ")" is searched after the "(". Without one, the rest is taken: "(12" gives "12". Tracing
    // "(1,234)": open 0, close 6, mid(1, 5) gives "1,234".
    const qsizetype close = trimmed.indexOf(u')', open + 1);
    const QStringView inside = close < 0 ? trimmed.mid(open + 1) : trimmed.mid(open + 1, close - open - 1);
    // Never a null text: "()" is an empty number, which the number format refuses.
    return inside.isEmpty() ? QString(QLatin1String("")) : inside.toString();
}

// Trace of "1.5e3": no sign; one digit, i=1; '.' and one digit, mantissa 2; 'e', no sign, one
// digit, i=5 equals the size, so true. "." has mantissa 0 and "1e" has no exponent digits, so both
// are false.
bool IsNumberText(QStringView text) {
    qsizetype i = SignLength(text);
    qsizetype mantissa = SkipDigits(text, i);
    if (i < text.size() && text.at(i) == u'.') {
        ++i;
        mantissa += SkipDigits(text, i);
    }
    if (mantissa == 0) {
        return false;
    }
    if (i < text.size() && (text.at(i) == u'e' || text.at(i) == u'E')) {
        ++i;
        i += SignLength(text.mid(i));
        if (SkipDigits(text, i) == 0) {
            return false;
        }
    }
    return i == text.size();
}

bool IsUnquotedNumber(QStringView text) {
    if (!IsNumberText(text)) {
        return false;
    }
    // Only the digits before the exponent are counted; sign and point are not. So 65 digits with a
    // point are accepted, and 66 digits are refused.
    int digits = 0;
    for (const QChar c : text) {
        if (c == u'e' || c == u'E') {
            break;
        }
        digits += IsAsciiDigit(c) ? 1 : 0;
    }
    return digits <= 65;
}

bool IsIntegerText(QStringView text) {
    qsizetype i = SignLength(text);
    return SkipDigits(text, i) > 0 && i == text.size();
}

void RequireNumberText(QStringView pointText, TValueClass valueClass, const QString& text) {
    // An integer-class column needs IsIntegerText, so "1.5" is refused there. Every other class,
    // ExactNumber included, uses IsNumberText.
    if (valueClass == TValueClass::Integer ? IsIntegerText(pointText) : IsNumberText(pointText)) {
        return;
    }
    // The class picks the word in the message. ExactNumber and any non-number class give "number".
    const QString what = valueClass == TValueClass::Integer ? QStringLiteral("integer value")
                         : valueClass == TValueClass::Float ? QStringLiteral("floating point value")
                                                            : QStringLiteral("number");
    throw Exception(QStringLiteral("'%1' is not a valid %2").arg(text, what));
}
