/*
 * Guesses the layout of one date or time text by trying regular expressions, compiled once from
 * the mask list, in a fixed order. RulePattern turns each mask token into a capturing group and
 * each fraction run into a digit group, while PatternOfRow gives fixed patterns for a few rows and
 * patches some others. Each row also records the texts of its groups, which the parser maps back
 * to date parts. Detect cleans the text and returns the mask of the first row that matches, or
 * CannotDetect.
 */
#include "format/UDateFormatDetector.h"

#include "core/UTextUtil.h"

#include <array>
#include <utility>

namespace {

// Detection order matters: earlier rows win (month-first before day-first, and so on).
const std::array<const char*, 88> kMasks = {
    "dd/mon/yyyy:hh24:mi:ss TZR",
    "mon dd yyyy hh:miAM",
    "mm/dd/yyyy",
    "yyyy.mm.dd",
    "dd/mm/yyyy",
    "dd.mm.yyyy",
    "dd-mm-yyyy",
    "dd mon yyyy",
    "mon dd, yyyy",
    "hh24:mi:ss",
    "mon dd yyyy hh:mi:ss:fffAM",
    "mm-dd-yyyy",
    "yyyy/mm/dd",
    "yyyymmdd",
    "yyyymmddhh24miss",
    "dd mon yyyy hh24:mi:ss:fff",
    "hh24:mi:ss:fff",
    "hh24:mi:ss AM",
    "yyyy-mm-dd hh24:mi:ss",
    "yyyy-mm-dd hh24:mi",
    "yyyymmdd hh24:mi:ss",
    "yyyy-mm-dd hh24:mi:ss.f",
    "yyyy-mm-dd hh24:mi:ss.ff",
    "yyyy-mm-dd hh24:mi:ss.fff",
    "yyyy-mm-ddThh24:mi:ss.fff",
    "yyyy.mm.dd hh24:mi:ss.fff",
    "yyyy mm dd hh24:mi:ss",
    "mm/dd/yy",
    "yy.mm.dd",
    "dd/mm/yy",
    "dd.mm.yy",
    "dd-mm-yy",
    "dd mon yy",
    "mon dd, yy",
    "mm-dd-yy",
    "yy/mm/dd",
    "yymmdd",
    "yyyymm",
    "yyyy-mm",
    "mm/dd/yy hh:mi:ss AM",
    "yyyy-mm-dd",
    "dd/mm/yyyy hh24:mi:ss",
    "mm.dd.yyyy hh24.mi.ss",
    "yyyy/mm/dd hh24:mi",
    "dd/mm/yyyy hh24:mi",
    "dd-mon-yy",
    "yyyy/mm/dd AM hh:mi:ss",
    "yyyy-mm-dd AM hh:mi:ss",
    "yyyy-mm-dd-hh24.mi.ss.ffffff",
    "yyyy-mm-dd hh24:mi:ss.ffffff",
    "yyyy-mm-dd hh24:mi:ss.fffffff",
    "yyyy-mm-dd hh24:mi:ss.fffffffff",
    "yyyy-mm-dd hh24:mi:ss.fffffff TZR",
    "yyyy-mm-dd hh24:mi:ss.ffffffTZR",
    "dy, dd mon yyyy",
    "dy, dd mon yyyy hh24:mi:ss TZR",
    "dy mon dd yyyy hh24:mi:ss GMTTZR",
    "dy mon dd hh24:mi:ss TZR yyyy",
    "ISODate",
    "yyyy-mm-dd hh24:mi:ssTZR",
    "yyyy-mm-dd hh24:mi:ssZ",
    "yyyy-mm-ddThh24:mi:ssZ",
    "yyyy-mm-ddThh24:mi:ss.fffZ",
    "yyyy-mm-ddThh24:mi:ss.ffffffZ",
    "yyyy-mm-ddThh24:mi:ss.ffffff",
    "yyyy-mm-ddThh24:mi:ss",
    "yyyy-mm-ddThh24:mi:ssTZR",
    "yyyy-mm-ddThh24:mi:ss.fffTZR",
    "dd.mm.yyyy.",
    "dd.mm.yyyy. hh24:mi:ss",
    "dd.mm.yyyy hh24:mi:ss",
    "yyyy/mm/dd hh24:mi:ss",
    "mm/dd/yy hh24:mi:ss",
    "dd-mm-yy hh24:mi",
    "mm/dd/yyyy hh:mi:ss AM",
    "dd/mm/yyyy hh:mi:ss AM",
    "mm/dd/yy hh:mi AM",
    "dd/mm/yyyy hh24.mi",
    "yyyy_mm_dd_hh24:mi:ss",
    "yyyy_mm_dd hh24:mi:ss",
    "yyyy_mm_dd hh24_mi_ss",
    "yyyy:mm:dd",
    "yyyy:mm:dd hh24:mi:ss",
    "yyyy:mm:dd hh24:mi:ssTZR",
    "yyyy-mm-dd hh24:mi:ss UTC",
    "Excel Time",
    "Excel Date",
    "Excel DateTime",
};

// These are the mm and dd expressions of kTokens and their strict two-digit forms. ReplaceFirst
// finds them by exact text, so they must stay equal to the kTokens entries character for
// character.
const QString kMonthDigits = QStringLiteral(R"((1[0-2]|0?[0-9]))");
const QString kMonthTwoDigits = QStringLiteral(R"((1[0-2]|0[0-9]))");
const QString kDayDigits = QStringLiteral(R"(([1|2][0-9]|3[0-1]|0?[0-9]))");
const QString kDayTwoDigits = QStringLiteral(R"(([1|2][0-9]|3[0-1]|0[0-9]))");

// Mask tokens and their expressions, longest first so that longer tokens win.
const std::array<std::pair<const char*, const char*>, 12> kTokens = {{
    {"yyyy", R"((\d{4}))"},
    {"hh24", R"((2[0-4]|1[0-9]|0?[0-9]))"},
    {"mon", R"(([^\d\s\-\\]*))"},
    {"TZR", R"([+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?)"},
    {"yy", R"((\d{2}))"},
    {"mm", R"((1[0-2]|0?[0-9]))"},
    {"dd", R"(([1|2][0-9]|3[0-1]|0?[0-9]))"},
    {"dy", R"(\w{3})"},
    {"hh", R"((2[0-4]|1[0-9]|0?[0-9]))"},
    {"mi", R"(([0-5]?[0-9]))"},
    {"ss", R"((0?[0-9]|[1-5][0-9]))"},
    {"AM", R"(([^\d\s]*))"},
}};

// Length of the run of "f" starting at pos.
int FractionRun(const QString& mask, int pos) {
    int n = 0;
    while (pos + n < mask.size() && mask.at(pos + n) == QLatin1Char('f')) {
        ++n;
    }
    return n;
}

// One digit gives (\d) and n digits give (\d{n}). The parser names groups of 3, 6, 7 and 9 digits,
// and it also reads any other digit group after the seconds as a fraction.
QString FractionGroup(int digits) {
    return digits == 1 ? QStringLiteral(R"((\d))") : QStringLiteral(R"((\d{%1}))").arg(digits);
}

// Only the first occurrence is replaced; when there is none, the text comes back unchanged.
QString ReplaceFirst(QString text, const QString& from, const QString& to) {
    const int pos = text.indexOf(from);
    return pos < 0 ? text : text.replace(pos, from.size(), to);
}

// Rows whose pattern is not the rule's.
QString PatternOfRow(const QString& mask) {
    // Rows without separators or tokens get fixed patterns. The yyyymmdd row also demands a
    // century of 19 or 20, so 20240131 splits as 20, 24, 01, 31.
    if (mask == QLatin1String("yyyymmdd")) {
        return QStringLiteral(R"(^(19|20)(\d{2})(1[0-2]|0[0-9])([1|2][0-9]|3[0-1]|0[0-9])$)");
    }
    if (mask == QLatin1String("yymmdd")) {
        return QStringLiteral(R"(^(\d{2})(1[0-2]|0[0-9])([1|2][0-9]|3[0-1]|0[0-9])$)");
    }
    if (mask == QLatin1String("yyyymm")) {
        return QStringLiteral(R"(^(\d{4})(1[0-2]|0[0-9])$)");
    }
    if (mask == QLatin1String("yyyy-mm")) {
        return QStringLiteral(R"(^(\d{4})-(1[0-2]|0[0-9])$)");
    }
    // Detect uppercases the text first, so matching the capital word is enough; nothing after the
    // word is checked.
    if (mask == QLatin1String("ISODate")) {
        return QStringLiteral("^ISODATE");
    }
    if (mask == QLatin1String("Excel Time")) {
        return QStringLiteral(R"(^0\.(\d*)$)");
    }
    if (mask == QLatin1String("Excel Date")) {
        return QStringLiteral(R"(^(\d{1,5})$)");
    }
    if (mask == QLatin1String("Excel DateTime")) {
        return QStringLiteral(R"(^(\d{1,5})\.(\d*)$)");
    }
    QString pattern = TDateFormatDetector::RulePattern(mask);
    // Without separators, an optional leading zero would let the month and day boundaries shift.
    // The first month and day groups therefore take their two-digit forms, so 20240102 can only
    // read as 2024, 01, 02.
    if (mask == QLatin1String("yyyymmddhh24miss") || mask == QLatin1String("yyyymmdd hh24:mi:ss")) {
        pattern = ReplaceFirst(pattern, kMonthDigits, kMonthTwoDigits);
        pattern = ReplaceFirst(pattern, kDayDigits, kDayTwoDigits);
    } else if (mask == QLatin1String("yyyy.mm.dd hh24:mi:ss.fff")) {
        // The first two \. become a bare dot, so any single character may separate year, month and
        // day; the dot before the fraction stays literal.
        pattern = ReplaceFirst(pattern, QStringLiteral(R"(\.)"), QStringLiteral("."));
        pattern = ReplaceFirst(pattern, QStringLiteral(R"(\.)"), QStringLiteral("."));
    } else if (mask.endsWith(QLatin1String("GMTTZR"))) {
        // The word becomes a capturing group of its own and therefore an entry of GroupPatterns;
        // the parser finds no token for it and passes over it.
        pattern = ReplaceFirst(pattern, QStringLiteral("GMT"), QStringLiteral("(GMT)"));
    } else if (mask.endsWith(QLatin1String(" UTC"))) {
        pattern = ReplaceFirst(pattern, QStringLiteral("UTC"), QStringLiteral("(UTC)"));
    }
    return pattern;
}

// Rows keep the order of kMasks, which is the order Detect tries them in; optimize compiles each
// expression now rather than at its first match.
std::vector<TDatePattern> BuildTable() {
    std::vector<TDatePattern> table;
    table.reserve(kMasks.size());
    for (const char* m : kMasks) {
        TDatePattern row;
        row.Mask = QString::fromLatin1(m);
        row.Pattern = PatternOfRow(row.Mask);
        row.Regex = QRegularExpression(row.Pattern);
        row.Regex.optimize();
        row.GroupPatterns = TDateFormatDetector::GroupPatternsOf(row.Pattern);
        table.push_back(std::move(row));
    }
    return table;
}

const QRegularExpression& ExcelDateTimeRegex() {
    static const QRegularExpression re(QStringLiteral(R"(^(\d{1,5})\.(\d*)$)"));
    return re;
}
const QRegularExpression& ExcelDateRegex() {
    static const QRegularExpression re(QStringLiteral(R"(^(\d{1,5})$)"));
    return re;
}
const QRegularExpression& ExcelTimeRegex() {
    static const QRegularExpression re(QStringLiteral(R"(^0\.(\d*)$)"));
    return re;
}

} // namespace

// The table is built on the first call and kept for the life of the process. A local static is
// initialised only once, even when first calls run concurrently, so references returned by Row
// stay valid.
const std::vector<TDatePattern>& TDateFormatDetector::Table() {
    static const std::vector<TDatePattern> table = BuildTable();
    return table;
}

QString TDateFormatDetector::RulePattern(const QString& mask) {
    QString out = QStringLiteral("^");
    int pos = 0;
    while (pos < mask.size()) {
        const QChar c = mask.at(pos);
        const int run = (c == QLatin1Char('.') || c == QLatin1Char(':')) ? FractionRun(mask, pos + 1) : 0;
        if (run > 0) {
            out +=
                (c == QLatin1Char('.') ? QStringLiteral(R"(\.)") : QStringLiteral(":")) + FractionGroup(run);
            pos += 1 + run;
            continue;
        }
        bool matched = false;
        // kTokens is tried in order at each position, so yyyy wins over yy and hh24 wins over hh.
        for (const auto& [token, expr] : kTokens) {
            const QLatin1String t(token);
            if (QStringView(mask).mid(pos).startsWith(t)) {
                out += QLatin1String(expr);
                pos += t.size();
                matched = true;
                break;
            }
        }
        if (matched) {
            continue;
        }
        if (c == QLatin1Char(' ')) {
            out += QStringLiteral(R"(\s+)");
        } else if (c == QLatin1Char('.')) {
            out += QStringLiteral(R"(\.)");
        } else {
            out += c;
        }
        ++pos;
    }
    return out + QStringLiteral("$");
}

// For ^(\d{4})-(1[0-2]|0[0-9])$ this gives (\d{4}) and (1[0-2]|0[0-9]). The parser pairs entry i
// with capture i + 1, which holds only while no pattern nests groups.
QStringList TDateFormatDetector::GroupPatternsOf(const QString& pattern) {
    static const QRegularExpression group(QStringLiteral(R"(\([^\(]*\))"));
    QStringList groups;
    auto it = group.globalMatch(pattern);
    while (it.hasNext()) {
        groups.append(it.next().captured(0));
    }
    return groups;
}

// Trimming and uppercasing make case and surrounding blanks irrelevant; a double-quoted text is
// passed to DequotedText first, then a single-quoted one. The first matching row wins: 01/02/2024
// gives mm/dd/yyyy because that row precedes dd/mm/yyyy, and 20240131 gives yyyymmdd because that
// row comes ahead of the spreadsheet rows.
QString TDateFormatDetector::Detect(const QString& value) const {
    QString text = value.trimmed().toUpper();
    if (text.startsWith(QLatin1Char('"'))) {
        text = DequotedText(text, QLatin1Char('"'));
    }
    if (text.startsWith(QLatin1Char('\''))) {
        text = DequotedText(text, QLatin1Char('\''));
    }
    for (const TDatePattern& row : Table()) {
        if (row.Regex.match(text).hasMatch()) {
            return row.Mask;
        }
    }
    if (ExcelDateTimeRegex().match(value).hasMatch()) {
        return QStringLiteral("Excel DateTime");
    }
    if (ExcelDateRegex().match(value).hasMatch()) {
        return QStringLiteral("Excel Date");
    }
    if (ExcelTimeRegex().match(value).hasMatch()) {
        return QStringLiteral("Excel Time");
    }
    return CannotDetect();
}
