/*
 * Classifies a numeric text by how it is written and rewrites it as a plain number. Detect tries
 * the classes in a fixed order and returns the first that fits. Normalize rewrites a value by the
 * given class, either for the locale's own conversion (target "DB") or as a literal with a decimal
 * point. The decimal separator is read once, when the parser is made, and decides both how a comma
 * is read and what is written.
 */
#include "format/UNumberFormatParser.h"

#include "core/UException.h"
#include "core/UFormatSettings.h"
#include "core/UTextUtil.h"

#include <QStringList>

namespace {

const QStringList& BooleanWords() {
    static const QStringList words = {QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("y"),
                                      QStringLiteral("n"),    QStringLiteral("yes"),   QStringLiteral("no"),
                                      QStringLiteral("是"),   QStringLiteral("否")};
    return words;
}

// Expects a trimmed, lower-cased word; every other word, listed or not, counts as false.
bool IsTrueWord(const QString& word) {
    return word == QLatin1String("true") || word == QLatin1String("y") || word == QLatin1String("yes") ||
           word == QStringLiteral("是");
}

// Accepts only digits and upper-case A to F, with at least one letter: "1A" is hex, while "123",
// "1a" and empty text are not.
bool IsUpperHex(const QString& text) {
    bool letter = false;
    for (const QChar c : text) {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool hexLetter = c >= QLatin1Char('A') && c <= QLatin1Char('F');
        if (!digit && !hexLetter) {
            return false;
        }
        letter = letter || hexLetter;
    }
    return letter;
}

QString HexToDecimal(const QString& text) {
    bool ok = false;
    // Values above 7FFFFFFFFFFFFFFF are read unsigned and come out negative after the cast; for
    // example, "FFFFFFFFFFFFFFFF" gives "-1". Too many digits or a non-hex character raise.
    const qulonglong value = text.trimmed().toULongLong(&ok, 16);
    if (!ok) {
        throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
    // A 64-bit signed reading, written exactly (a float conversion would drop digits past 15).
    return QString::number(static_cast<qint64>(value));
}

// The text inside a wrapper such as NumberLong(...); a text without the wrapper is kept.
QString Unwrap(const QString& text, const QString& opening) {
    // Everything before the wrapper is dropped, and a closing parenthesis is removed when present:
    // "NumberLong(123)" gives "123".
    const int pos = text.indexOf(opening);
    if (pos < 0) {
        return text;
    }
    QString inner = text.mid(pos + opening.size());
    if (inner.endsWith(QLatin1Char(')'))) {
        inner.chop(1);
    }
    return inner;
}

} // namespace

QString NumberFormatName(TNumberFormat format) {
    switch (format) {
    case nfUndefined:
        return QStringLiteral("nfUndefined");
    case nfNethedland:
        return QStringLiteral("nfNethedland");
    case nfBoolean:
        return QStringLiteral("nfBoolean");
    case nfHex:
        return QStringLiteral("nfHex");
    case nfDollar:
        return QStringLiteral("nfDollar");
    case nfNumberInt:
        return QStringLiteral("nfNumberInt");
    case nfNumberLong:
        return QStringLiteral("nfNumberLong");
    case nfNormal:
        return QStringLiteral("nfNormal");
    }
    return QString();
}

TNumberFormatParser::TNumberFormatParser() : DecimalSeparator(TFormatSettings::Current().DecimalSeparator) {}

bool TNumberFormatParser::IsNethedland(const QString& text) const {
    // A trailing minus alone decides the class, for example "12-".
    if (text.endsWith(QLatin1Char('-'))) {
        return true;
    }
    const int comma = text.indexOf(QLatin1Char(','));
    if (comma < 0) {
        return false;
    }
    const QString before = text.left(comma);
    const QString after = text.mid(comma + 1);
    // Exactly three characters after the first comma read as thousands grouping, as in "1,234".
    // The exceptions are when the part before is "0" ("0,500") or the locale's decimal separator
    // is a comma.
    if (after.size() == 3 && (before == QLatin1String("0") || DecimalSeparator == QLatin1Char(','))) {
        return true;
    }
    // Otherwise, a non-empty tail that is not three characters long and has no second comma reads
    // as a decimal comma: "1,5" fits; "1," and "1,234,567" do not.
    return !after.isEmpty() && after.size() != 3 && !after.contains(QLatin1Char(','));
}

TNumberFormat TNumberFormatParser::Detect(const QString& text) const {
    // The first class that fits wins, so "$1,5" is nfNethedland and not nfDollar.
    if (IsNethedland(text)) {
        return nfNethedland;
    }
    const QString trimmed = text.trimmed();
    if (BooleanWords().contains(trimmed.toLower())) {
        return nfBoolean;
    }
    // Checked on the untrimmed text, so blanks around hex digits make it fall through to the later
    // classes.
    if (IsUpperHex(text)) {
        return nfHex;
    }
    if (trimmed.startsWith(QLatin1Char('$')) || trimmed.startsWith(QLatin1String("US$"))) {
        return nfDollar;
    }
    if (trimmed.startsWith(QLatin1String("NumberInt"))) {
        return nfNumberInt;
    }
    if (trimmed.startsWith(QLatin1String("NumberLong"))) {
        return nfNumberLong;
    }
    return nfNormal;
}

QString TNumberFormatParser::NormalizeNethedland(QString text, bool db) const {
    // A comma-locale database reads the decimal comma itself, so the text passes through
    // unchanged.
    if (db && DecimalSeparator == QLatin1Char(',')) {
        return text;
    }
    if (text.endsWith(QLatin1Char('-'))) {
        // For example, "1.234,5-" becomes "-1.234,5", then "-1234,5" once the points go, then
        // "-1234.5".
        text = QStringLiteral("-") + text.left(text.indexOf(QLatin1Char('-')));
    }
    text.remove(QLatin1Char('.'));
    return text.replace(QLatin1Char(','), QLatin1Char('.'));
}

bool TNumberFormatParser::IsDigitsSignsAndPoints(QStringView text) {
    if (text.isEmpty()) {
        return false;
    }
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < u'0' || u > u'9') && u != u'.' && u != u'-' && u != u'+') {
            return false;
        }
    }
    return true;
}

QString TNumberFormatParser::NormalizeNormal(QString text, bool db) const {
    // For a comma locale, "1.5" becomes "1,5". Otherwise commas are dropped as grouping; for
    // example, "1,234.5" becomes "1234.5".
    if (db && DecimalSeparator == QLatin1Char(',')) {
        return text.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    return text.remove(QLatin1Char(',')); // thousands separators
}

QString TNumberFormatParser::Normalize(const QString& text, TNumberFormat format,
                                       const QString& target) const {
    // Digits, signs and points come out of the normal format as they go in when the point is the
    // decimal separator; most numbers of most rows are such texts.
    if ((format == nfNormal || format == nfUndefined) && DecimalSeparator == QLatin1Char('.') &&
        IsDigitsSignsAndPoints(text)) {
        return text;
    }
    const bool db = target.compare(QLatin1String("DB"), Qt::CaseInsensitive) == 0;
    QString s;
    switch (format) {
    case nfNethedland:
        s = NormalizeNethedland(text, db);
        break;
    case nfBoolean:
        s = IsTrueWord(text.trimmed().toLower()) ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case nfHex:
        s = HexToDecimal(text);
        break;
    case nfDollar:
        s = text.contains(QLatin1Char('$')) ? TextAfter(text, QStringLiteral("$")) : text;
        break;
    case nfNumberInt:
        s = Unwrap(text, QStringLiteral("NumberInt("));
        break;
    case nfNumberLong:
        s = Unwrap(text, QStringLiteral("NumberLong("));
        break;
    case nfNormal:
    case nfUndefined:
        s = NormalizeNormal(text, db);
        break;
    }
    // A point stays a point: replacing it with itself would still copy the text.
    if (db && DecimalSeparator != QLatin1Char(',') && DecimalSeparator != QLatin1Char(' ') &&
        DecimalSeparator != QLatin1Char('.')) {
        s.replace(QLatin1Char('.'), DecimalSeparator);
    }
    // Quotes are removed after the rewrite, single before double, and surrounding blanks are
    // trimmed last.
    s = DequotedText(s, QLatin1Char('\''));
    s = DequotedText(s, QLatin1Char('"'));
    return s.trimmed();
}
