// Conversions of the fake server: what a column keeps of a value (see FakeOciTypes.h).

#include "FakeOciTypes.h"

#include "FakeOciSql.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace fake {

namespace {

// digits x 10^exponent, digits without leading zeros ("" is zero).
struct Decimal {
    bool negative = false;
    // Normalize leaves no leading or trailing zeros, moving trailing ones into exponent: 1200 is
    // digits "12" with exponent 2.
    QString digits;
    int exponent = 0;

    // For example, "00120" with exponent −3 (0.12) becomes "12" with exponent −2. An all-zero
    // value resets sign and exponent so zero has a single form.
    void Normalize() {
        qsizetype lead = 0;
        while (lead < digits.size() && digits[lead] == '0') {
            ++lead;
        }
        digits.remove(0, lead);
        while (!digits.isEmpty() && digits.endsWith('0')) {
            digits.chop(1);
            ++exponent;
        }
        if (digits.isEmpty()) {
            negative = false;
            exponent = 0;
        }
    }
    bool IsZero() const { return digits.isEmpty(); }
    // Power of ten of the first digit.
    int Top() const { return static_cast<int>(digits.size()) + exponent - 1; }

    // Drops the k lowest digits, rounding half away from zero.
    void DropDigits(qsizetype k) {
        // When k exceeds the digits, zeros are padded in front. Digits "7" with exponent −3
        // (0.007): k = 1 rounds up to 0.01, but k = 2 looks at a padded '0' and gives zero.
        if (k <= 0) {
            return;
        }
        if (k > digits.size()) {
            digits = QString(k - digits.size(), '0') + digits;
        }
        const bool up = digits[digits.size() - k] >= '5';
        digits.chop(k);
        exponent += static_cast<int>(k);
        if (up) {
            int i = static_cast<int>(digits.size()) - 1;
            // A carry runs through nines. For 0.995 with k = 1, the digits become "99", then "00",
            // then "100" at exponent −2, which Normalize turns into 1.
            while (i >= 0 && digits[i] == '9') {
                digits[i] = '0';
                --i;
            }
            if (i < 0) {
                digits.prepend('1');
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
            }
        }
        Normalize();
    }
    // k = −scale − exponent keeps digits down to 10^−scale. For 3.14159 (digits "314159", exponent
    // −5) and scale 2, k = 3 gives 3.14. A negative scale rounds to tens, hundreds and so on.
    void RoundToScale(int scale) { DropDigits(-scale - exponent); }
    // Keeps count significant digits; a count at or above the digit count changes nothing.
    void RoundToDigits(int count) { DropDigits(digits.size() - count); }

    // For example, digits "12" with exponent −3 give point −1 and "0.012", exponent 2 gives
    // "1200", and "314" with exponent −2 gives "3.14".
    QString Text() const {
        if (IsZero()) {
            return QStringLiteral("0");
        }
        QString text;
        if (exponent >= 0) {
            text = digits + QString(exponent, '0');
        } else {
            const qsizetype point = digits.size() + exponent;
            text = point > 0 ? digits.left(point) + '.' + digits.mid(point)
                             : QStringLiteral("0.") + QString(-point, '0') + digits;
        }
        return negative ? QLatin1Char('-') + text : text;
    }
};

SqlError InvalidNumber() {
    return SqlFail(1722, "invalid number");
}

// Accepts an optional sign, digits with at most one decimal character, and an optional exponent.
// With ',' as decimal and '.' as group, "1,5" is 1.5, while "1.000" stops on the group character
// and fails with ORA-01722; group characters are refused, never skipped.
Decimal ParseDecimal(const QString& input, QChar decimal, QChar group) {
    const QString text = input.trimmed();
    Decimal d;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        d.negative = text[i] == '-';
        ++i;
    }
    bool point = false, any = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit()) {
            d.digits += c;
            any = true;
            if (point) {
                --d.exponent;
            }
        } else if (c == decimal && !point) {
            point = true;
        } else {
            break;
        }
    }
    // any is false for "", "-" or ".", none of which has a digit.
    if (!any || (i < text.size() && text[i] == group)) {
        throw InvalidNumber();
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        bool ok = false;
        const int e = text.mid(i + 1).toInt(&ok);
        // Spaces after the E are refused outright, and so is an E with nothing after it.
        if (!ok || text.mid(i + 1).contains(' ')) {
            throw InvalidNumber();
        }
        d.exponent += e;
        i = text.size();
    }
    if (i != text.size()) {
        throw InvalidNumber();
    }
    d.Normalize();
    return d;
}

// Number values always use '.' and ','. Only Text values follow the session's NLS characters.
// Doubles go through 15 significant digits, and an exponent form such as "1e+20" is read by
// ParseDecimal.
Decimal DecimalOf(const Value& v, const Nls& nls) {
    switch (v.type) {
    case Value::Number:
        return ParseDecimal(v.text, '.', ',');
    case Value::Text:
        return ParseDecimal(v.text, nls.decimal, nls.group);
    case Value::Double:
        if (!std::isfinite(v.real)) {
            throw SqlFail(1426, "numeric overflow");
        }
        return ParseDecimal(QString::number(v.real, 'g', 15), '.', ',');
    default:
        throw SqlFail(932, QStringLiteral("inconsistent datatypes: expected NUMBER got %1")
                               .arg(v.type == Value::Bytes ? "BINARY" : "DATE"));
    }
}

// FLOAT precision counts binary digits and is turned into decimal ones: FLOAT(126) keeps
// ceil(37.93) = 38 digits and FLOAT(10) keeps 4. NUMBER with a scale rounds to that scale first.
QString StoreNumber(const CatColumn& c, const Value& v, const Nls& nls) {
    Decimal d = DecimalOf(v, nls);
    if (c.kind == Kind::Float) {
        d.RoundToDigits(static_cast<int>(std::ceil(c.precision * 0.30103)));
    } else if (c.hasScale) {
        d.RoundToScale(c.scale);
    }
    // The mantissa holds 20 base-100 digits: 38 to 40 decimal digits, by where the first one falls.
    if (!d.IsZero()) {
        const int top = d.Top();
        // pair is the base-100 position of the first digit. For 12, top is 1, pair is 0 and the
        // value is rounded to 10^−38, keeping 40 digits; for 0.5, top is −1, pair is −1 and the
        // scale is 40; for 1234, top is 3, pair is 1 and the scale is 36.
        const int pair = top >= 0 ? top / 2 : -((1 - top) / 2);
        d.RoundToScale(38 - 2 * pair);
    }
    // Values of 10^126 or more overflow; values below 10^−130 are stored as zero.
    if (!d.IsZero() && d.Top() >= 126) {
        throw SqlFail(1426, "numeric overflow");
    }
    if (!d.IsZero() && d.Top() < -130) {
        return QStringLiteral("0");
    }
    // The check runs after rounding to scale, so it sees the rounded value. For NUMBER(5,2),
    // 999.999 rounds to 1000.00, top is 3, and 3 + 2 + 1 > 5 gives ORA-01438. Precision 0 means no
    // limit.
    if (c.kind == Kind::Number && c.precision > 0 && !d.IsZero() && d.Top() + c.scale + 1 > c.precision) {
        throw SqlFail(1438, "value larger than specified precision allowed for this column");
    }
    return d.Text();
}

// Doubles pass through unchanged, and NAN, INF, +INF and -INF are accepted in any case. Other
// input goes through DecimalOf, so text uses the session's NLS and bad text fails with ORA-01722.
// The result keeps 9 significant digits for BINARY_FLOAT and 17 for BINARY_DOUBLE.
QString StoreBinaryFloat(const CatColumn& c, const Value& v, const Nls& nls) {
    double x = 0;
    if (v.type == Value::Double) {
        x = v.real;
    } else if (v.type == Value::Text &&
               QStringList({"NAN", "INF", "-INF", "+INF"}).contains(v.text.trimmed().toUpper())) {
        const QString t = v.text.trimmed().toUpper();
        x = t == "NAN" ? std::nan("") : t.startsWith('-') ? -INFINITY : INFINITY;
    } else {
        x = DecimalOf(v, nls).Text().toDouble();
    }
    return c.kind == Kind::BinaryFloat ? QString::number(static_cast<float>(x), 'g', 9)
                                       : QString::number(x, 'g', 17);
}

int DaysInMonth(int year, int month) {
    return QDate(year, month, 1).daysInMonth();
}

// MON and MONTH both match on the first three letters of these names.
const QStringList& MonthNames() {
    static const QStringList names = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    return names;
}

// Reads up to width digits at text[i]; ORA-01858 when there is none.
int ReadDigits(const QString& text, qsizetype& i, int width, int* count = nullptr) {
    // Stops at width or at the first non-digit, so "7-" read with width 2 gives 7 and leaves i on
    // the '-'. count tells callers such as YY how many digits were read.
    int value = 0, n = 0;
    while (i < text.size() && n < width && text[i].isDigit()) {
        value = value * 10 + text[i].digitValue();
        ++i;
        ++n;
    }
    if (n == 0) {
        throw SqlFail(1858, "a non-numeric character was found where a numeric was expected");
    }
    if (count != nullptr) {
        *count = n;
    }
    return value;
}

void Check(bool ok, int code, const char* message) {
    if (!ok) {
        throw SqlFail(code, QString::fromLatin1(message));
    }
}

// One element of a mask at mask[m]: applies it to the input at text[i].
void ApplyMaskElement(const QString& mask, qsizetype& m, const QString& text, qsizetype& i, Stamp& s,
                      bool timestamp, bool& pm, bool& twelve) {
    // Matches case-insensitively and moves m only on a match. Longer elements are tried first
    // ("YYYY" before "YY", "HH24" before "HH", "MONTH" before "MON") so a short one never takes
    // part of a long one.
    const auto take = [&](const char* element) {
        const QLatin1String e(element);
        if (mask.mid(m, e.size()).compare(e, Qt::CaseInsensitive) != 0) {
            return false;
        }
        m += e.size();
        return true;
    };
    if (take("SYYYY") || take("YYYY") || take("RRRR")) {
        // ReadDigits reads no sign, so SYYYY accepts only years 1 to 9999 here.
        s.year = ReadDigits(text, i, 4);
        Check(s.year >= 1 && s.year <= 9999, 1841,
              "(full) year must be between -4713 and +9999, and not be 0");
    } else if (take("YY") || take("RR")) {
        // YY and RR read up to 4 digits. When 2 or fewer are given, 00–49 become the 2000s and
        // 50–99 the 1900s: "24" is 2024, "75" is 1975, and "1999" stays 1999.
        int n = 0;
        s.year = ReadDigits(text, i, 4, &n);
        if (n <= 2) {
            s.year += s.year < 50 ? 2000 : 1900;
        }
    } else if (take("MONTH") || take("MON")) {
        // The month is found from the input's first three letters and any further letters are
        // skipped, so "SEP" and "SEPTEMBER" both give 9.
        const QString word = text.mid(i, 3).toUpper();
        const qsizetype index = MonthNames().indexOf(word);
        Check(index >= 0, 1843, "not a valid month");
        s.month = static_cast<int>(index) + 1;
        i += 3;
        while (i < text.size() && text[i].isLetter()) {
            ++i;
        }
    } else if (take("MM")) {
        s.month = ReadDigits(text, i, 2);
        Check(s.month >= 1 && s.month <= 12, 1843, "not a valid month");
    } else if (take("DD")) {
        // Only 1–31 is checked here; the day is checked against its month after the whole parse,
        // since the month may come later in the mask.
        s.day = ReadDigits(text, i, 2);
        Check(s.day >= 1 && s.day <= 31, 1847, "day of month must be between 1 and last day of month");
    } else if (take("HH24")) {
        s.hour = ReadDigits(text, i, 2);
        Check(s.hour <= 23, 1850, "hour must be between 0 and 23");
    } else if (take("HH12") || take("HH")) {
        // twelve defers the 12-hour conversion to ParseDateText, where 12 AM gives 0, 12 PM gives
        // 12 and 3 PM gives 15.
        s.hour = ReadDigits(text, i, 2);
        twelve = true;
        Check(s.hour >= 1 && s.hour <= 12, 1849, "hour must be between 1 and 12");
    } else if (take("MI")) {
        s.minute = ReadDigits(text, i, 2);
        Check(s.minute <= 59, 1851, "minutes must be between 0 and 59");
    } else if (take("SS")) {
        s.second = ReadDigits(text, i, 2);
        Check(s.second <= 59, 1852, "seconds must be between 0 and 59");
    } else if (take("FF")) {
        Check(timestamp, 1821, "date format not recognized");
        int width = 9;
        if (m < mask.size() && mask[m].isDigit()) {
            width = mask[m].digitValue();
            ++m;
        }
        int n = 0;
        // Up to 9 digits are scaled by their count: "5" gives 500000000 ns and "123" gives
        // 123000000.
        const int digits = ReadDigits(text, i, 9, &n);
        Q_UNUSED(width);
        s.nanoseconds = static_cast<quint32>(digits * std::pow(10, 9 - n));
    } else if (take("AM") || take("PM") || take("A.M.") || take("P.M.")) {
        // Whichever meridian form the mask names, the input must carry "AM" or "PM" as two
        // letters.
        const QString word = text.mid(i, 2).toUpper();
        Check(word == "AM" || word == "PM", 1855, "AM/A.M. or PM/P.M. required");
        pm = word == "PM";
        i += 2;
    } else if (take("TZH")) {
        // TZH sets the whole hours in minutes, and TZM then adds minutes in the same direction:
        // "-05" then "30" gives −330.
        const int sign = i < text.size() && text[i] == '-' ? -1 : 1;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
            ++i;
        }
        s.offsetMinutes = sign * ReadDigits(text, i, 2) * 60;
        s.hasOffset = true;
    } else if (take("TZM")) {
        const int minutes = ReadDigits(text, i, 2);
        s.offsetMinutes += s.offsetMinutes < 0 ? -minutes : minutes;
    } else if (take("TZR")) {
        const int sign = i < text.size() && text[i] == '-' ? -1 : 1;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
            ++i;
        }
        const int hours = ReadDigits(text, i, 2);
        int minutes = 0;
        if (i < text.size() && text[i] == ':') {
            ++i;
            minutes = ReadDigits(text, i, 2);
        }
        s.offsetMinutes = sign * (hours * 60 + minutes);
        s.hasOffset = true;
    } else if (take("X")) {
        Check(i < text.size() && text[i] == '.', 1861, "literal does not match format string");
        ++i;
    } else if (mask[m] == '"') {
        // A quoted literal must appear in the input exactly, case included.
        const qsizetype end = mask.indexOf('"', m + 1);
        const QString literal = mask.mid(m + 1, end - m - 1);
        Check(text.mid(i, literal.size()) == literal, 1861, "literal does not match format string");
        i += literal.size();
        m = end + 1;
    } else if (!mask[m].isLetterOrNumber()) {
        // Punctuation of the mask matches any punctuation of the input.
        Check(!text[i].isLetterOrNumber(), 1861, "literal does not match format string");
        ++m;
        ++i;
    } else {
        throw SqlFail(1821, "date format not recognized");
    }
}

} // namespace

// The stored form is "YYYY-MM-DD HH:MM:SS" with fields most significant first. The fraction is the
// 9-digit nanoseconds cut to fraction digits (5000 ns with 6 gives ".000005"), and the zone is
// written as " -05:30" for −330.
QString StampText(const Stamp& s, int fraction, bool zone) {
    QString text = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", s.year, s.month, s.day, s.hour,
                                     s.minute, s.second);
    if (fraction > 0) {
        text += '.' + QString::number(s.nanoseconds).rightJustified(9, '0').left(fraction);
    }
    if (zone) {
        const int m = std::abs(s.offsetMinutes);
        text += QString::asprintf(" %c%02d:%02d", s.offsetMinutes < 0 ? '-' : '+', m / 60, m % 60);
    }
    return text;
}

namespace {

// Rounds the fraction to digits places, carrying into the seconds.
Stamp RoundFraction(Stamp s, int digits) {
    // unit is 10^(9 − digits). With 3 digits, 999600000 ns rounds to 1000000000, so one second is
    // added through QDateTime in UTC, crossing minute, day or year as needed. With 0 digits it
    // rounds to whole seconds.
    const quint32 unit = static_cast<quint32>(std::pow(10, 9 - digits));
    quint64 ns = (static_cast<quint64>(s.nanoseconds) + unit / 2) / unit * unit;
    if (ns >= 1000000000ULL) {
        const QDateTime next =
            QDateTime(QDate(s.year, s.month, s.day), QTime(s.hour, s.minute, s.second), Qt::UTC).addSecs(1);
        s.year = next.date().year(), s.month = next.date().month(), s.day = next.date().day();
        s.hour = next.time().hour(), s.minute = next.time().minute(), s.second = next.time().second();
        ns = 0;
    }
    s.nanoseconds = static_cast<quint32>(ns);
    return s;
}

// Text is parsed with the session mask of the column kind; TIMESTAMP and TIMESTAMP WITH LOCAL TIME
// ZONE share timestampFormat and store no zone. DATE drops fraction and zone without rounding.
QString StoreDateTime(const CatColumn& c, const Value& v, const Nls& nls) {
    Stamp s;
    if (v.type == Value::DateTime) {
        s = v.stamp;
    } else if (v.type == Value::Text) {
        const QString& mask = c.kind == Kind::Date          ? nls.dateFormat
                              : c.kind == Kind::TimestampTz ? nls.timestampTzFormat
                                                            : nls.timestampFormat;
        s = ParseDateText(v.text, mask, c.kind != Kind::Date);
    } else {
        throw SqlFail(932, QStringLiteral("inconsistent datatypes: expected DATE got %1")
                               .arg(v.type == Value::Bytes ? "BINARY" : "NUMBER"));
    }
    switch (c.kind) {
    case Kind::Date:
        return StampText(s, 0, false);
    case Kind::TimestampTz:
        return StampText(RoundFraction(s, c.fsPrecision), c.fsPrecision, true);
    default:
        return StampText(RoundFraction(s, c.fsPrecision), c.fsPrecision, false);
    }
}

// Length of text in the unit the column measures.
int MeasuredLength(const CatColumn& c, const QString& text, Charset database, Charset national) {
    // National columns count UTF-16 units under AL16UTF16 (a surrogate pair counts 2) and code
    // points otherwise. Character-semantics columns count code points; byte semantics count UTF-8
    // bytes in AL32UTF8, so "é" measures 2 there and 1 elsewhere.
    const int points = static_cast<int>(text.toUcs4().size());
    if (c.national) {
        return national == Charset::Al16Utf16 ? static_cast<int>(text.size()) : points;
    }
    if (c.charUnit) {
        return points;
    }
    return database == Charset::Al32Utf8 ? static_cast<int>(text.toUtf8().size()) : points;
}

// What a text column keeps of other values: bytes as upper-case hex, doubles with 15 significant
// digits, and datetimes in StampText form with 9 fraction digits unless date-only, plus a zone
// only when the stamp has one.
QString TextOfValue(const Value& v) {
    switch (v.type) {
    case Value::Bytes:
        return QString::fromLatin1(v.bytes.toHex().toUpper());
    case Value::Double:
        return QString::number(v.real, 'g', 15);
    case Value::DateTime:
        return StampText(v.stamp, v.dateOnly ? 0 : 9, v.stamp.hasOffset);
    default:
        return v.text;
    }
}

QString QualifiedColumn(const CatTable& t, const CatColumn& c) {
    return QStringLiteral("\"%1\".\"%2\".\"%3\"").arg(t.owner, t.name, c.name);
}

QString StoreText(const CatTable& t, const CatColumn& c, const Value& v, Charset database) {
    const Charset national = Catalog::Get().NationalCharset();
    QString text = TextOfValue(v);
    // A national-form text meets the database set only in a column of that set.
    if (!c.national && v.national) {
        text = ThroughCharset(text, database);
    }
    if (c.kind == Kind::Varchar || c.kind == Kind::Char) {
        const QByteArray bytes = text.toUtf8();
        // The LONG-bind refusal and the length limit apply only to VARCHAR and CHAR; the length is
        // measured after the character-set conversion.
        if (v.longBind) {
            throw SqlFail(1461, "can bind a LONG value only for insert into a LONG column");
        }
        const int length = MeasuredLength(c, text, database, national);
        if (length > c.size) {
            throw SqlFail(12899, QStringLiteral("value too large for column %1 (actual: %2, maximum: %3)")
                                     .arg(QualifiedColumn(t, c))
                                     .arg(length)
                                     .arg(c.size));
        }
        // CHAR pads by the measured length: CHAR(5) "ab" becomes "ab   ", and with byte semantics
        // in AL32UTF8 "é" gets 3 spaces.
        if (c.kind == Kind::Char) {
            text += QString(c.size - length, ' ');
        }
    }
    return text;
}

// Text must be hex after trimming, and an odd length gets a leading zero: "ABC" gives 0x0A 0xBC.
// Types other than Bytes and Text fail with ORA-01465.
QByteArray BytesOf(const Value& v) {
    if (v.type == Value::Bytes) {
        return v.bytes;
    }
    const QString hex = v.text.trimmed();
    static const QRegularExpression valid(QStringLiteral("^[0-9A-Fa-f]*$"));
    if (v.type != Value::Text || !valid.match(hex).hasMatch()) {
        throw SqlFail(1465, "invalid hex number");
    }
    return QByteArray::fromHex((hex.size() % 2 ? QLatin1Char('0') + hex : hex).toLatin1());
}

} // namespace

// Unicode sets pass text unchanged. US7ASCII keeps ASCII and turns the rest into '?'. WE8MSWIN1252
// keeps ASCII, 0xA0–0xFF and the extra set. Any other set keeps only ASCII. Replacements other
// than '?' are U+00BF, and 0x80–0x9F are always replaced.
QString ThroughCharset(const QString& text, Charset charset) {
    if (charset == Charset::Al32Utf8 || charset == Charset::Al16Utf16) {
        return text;
    }
    // The characters of Windows-1252 outside Latin-1.
    static const QString extra = QString::fromUtf8("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ");
    const QChar replacement = charset == Charset::Us7Ascii ? QChar('?') : QChar(0xBF);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool ascii = c.unicode() < 0x80;
        const bool latin = c.unicode() >= 0xA0 && c.unicode() <= 0xFF;
        if (ascii || (charset == Charset::We8MsWin1252 && (latin || extra.contains(c)))) {
            out += c;
            continue;
        }
        // A surrogate pair is one character, so it becomes one replacement.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i; // one character, one replacement
        }
        out += replacement;
    }
    return out;
}

// Year and month default to today's, so a mask that ends before them still gives a date. The loop
// ends when either the mask or the input runs out; mask elements left over are ignored, and
// leftover input other than spaces fails with ORA-01830.
Stamp ParseDateText(const QString& input, const QString& mask, bool timestamp) {
    const QString text = input.trimmed();
    Stamp s;
    const QDate today = QDate::currentDate();
    s.year = today.year();
    s.month = today.month();
    bool pm = false, twelve = false;
    qsizetype m = 0, i = 0;
    while (m < mask.size() && i < text.size()) {
        // A mask space is skipped when the input has none here; when the input has a space, the
        // punctuation rule matches it.
        if (mask[m] == ' ' && text[i] != ' ') {
            ++m;
            continue;
        }
        ApplyMaskElement(mask, m, text, i, s, timestamp, pm, twelve);
    }
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    Check(i == text.size(), 1830, "date format picture ends before converting entire input string");
    if (twelve) {
        s.hour = s.hour % 12 + (pm ? 12 : 0);
    }
    // This catches dates like "31-APR-24" and "29-FEB-23" with ORA-01839, which the 1–31 check let
    // through.
    Check(s.day <= DaysInMonth(s.year, s.month), 1839, "date not valid for month specified");
    return s;
}

// Gives the canonical text: "  -001,50 " with ',' as decimal is read as digits "00150" with
// exponent −2, normalized to "15" with exponent −1, and written as "-1.5".
QString ParseNumberText(const QString& text, QChar decimal, QChar group) {
    return ParseDecimal(text, decimal, group).Text();
}

std::optional<QString> StoreValue(const CatTable& t, const CatColumn& c, const Value& v, const Nls& nls,
                                  Charset database) {
    // Empty text and empty bytes count as null, except as LOB values, so an empty LOB stays a
    // value.
    if (v.type == Value::Null || (v.type == Value::Text && v.text.isEmpty() && !v.lob) ||
        (v.type == Value::Bytes && v.bytes.isEmpty() && !v.lob)) {
        return std::nullopt;
    }
    switch (c.kind) {
    case Kind::Number:
    case Kind::Float:
        return StoreNumber(c, v, nls);
    case Kind::BinaryFloat:
    case Kind::BinaryDouble:
        return StoreBinaryFloat(c, v, nls);
    case Kind::Date:
    case Kind::Timestamp:
    case Kind::TimestampTz:
    case Kind::TimestampLtz:
        return StoreDateTime(c, v, nls);
    case Kind::Raw:
    case Kind::Blob:
    case Kind::LongRaw: {
        const QByteArray bytes = BytesOf(v);
        // Only RAW has a byte limit here; BLOB and LONG RAW take any length. All three are stored
        // as upper-case hex.
        if (c.kind == Kind::Raw && bytes.size() > c.size) {
            throw SqlFail(12899, QStringLiteral("value too large for column %1 (actual: %2, maximum: %3)")
                                     .arg(QualifiedColumn(t, c))
                                     .arg(bytes.size())
                                     .arg(c.size));
        }
        return QString::fromLatin1(bytes.toHex().toUpper());
    }
    default:
        return StoreText(t, c, v, database);
    }
}

// Numeric kinds compare as doubles. Other kinds compare their stored text by UTF-16 units, which
// for DATE and TIMESTAMP follows time order because of the fixed-width StampText form.
bool StoredLess(const CatColumn& column, const QString& a, const QString& b) {
    if (column.kind == Kind::Number || column.kind == Kind::Float || column.kind == Kind::BinaryDouble ||
        column.kind == Kind::BinaryFloat) {
        return a.toDouble() < b.toDouble();
    }
    return a < b;
}

} // namespace fake
