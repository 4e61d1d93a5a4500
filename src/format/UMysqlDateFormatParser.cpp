/*
 * Adapts the generic date parser to MySQL's str_to_date. Masks are rewritten token by token into %
 * specifiers. Before conversion, values of the supported masks are reshaped: a seventh fraction
 * digit is dropped, an AM/PM is moved behind the time, or a year is moved before the zone. After
 * conversion, month names and designators are translated, and ISO dates, zones and day names are
 * stripped. GetSqlExpression builds the matching str_to_date format for a column.
 */
#include "format/UMysqlDateFormatParser.h"

#include <QRegularExpression>
#include <array>
#include <utility>

namespace {

// Mask tokens to str_to_date specifiers, applied in this order (exact case).
const std::array<std::pair<const char*, const char*>, 11> kSpecifiers = {{{"yyyy", "%Y"},
                                                                          {"yy", "%y"},
                                                                          {"mm", "%m"},
                                                                          {"mon", "%M"},
                                                                          {"dy", "%w"},
                                                                          {"dd", "%d"},
                                                                          {"hh24", "%H"},
                                                                          {"hh", "%h"},
                                                                          {"mi", "%i"},
                                                                          {"ss", "%s"},
                                                                          {"AM", "%p"}}};

} // namespace

TMysqlDateFormatParser::TMysqlDateFormatParser() : TDateFormatParser(TDeferredInit{}) {
    Initialize();
}

QString TMysqlDateFormatParser::MaskToDbFormat(const QString& mask) {
    QString s = mask;
    // Order matters: "yyyy" comes before "yy" and "hh24" before "hh", or a four-digit year would
    // become "%y%y". For example, "yyyy-mm-dd hh24:mi:ss.fffffff" gives "%Y-%m-%d
    // %H:%i:%s.fffffff", and then "%Y-%m-%d %H:%i:%s.%f".
    for (const auto& [token, specifier] : kSpecifiers) {
        s.replace(QLatin1String(token), QLatin1String(specifier));
    }
    // Each run of fraction letters is one %f (an existing %f stays as it is).
    static const QRegularExpression fractions(QStringLiteral("(?<!%)f+"));
    return s.replace(fractions, QStringLiteral("%f"));
}

// Registers every detector mask that contains TZR in any case, plus four fixed masks whose values
// FixValue reshapes.
void TMysqlDateFormatParser::InitSupportedMasks() {
    for (int i = 0; i < Detector().Count(); ++i) {
        const QString& mask = Detector().Row(i).Mask;
        if (mask.toUpper().contains(QLatin1String("TZR"))) {
            AddSupportedMask(mask);
        }
    }
    AddSupportedMask(QStringLiteral("yyyy-mm-dd hh24:mi:ss.fffffff"));
    AddSupportedMask(QStringLiteral("yyyy/mm/dd AM hh:mi:ss"));
    AddSupportedMask(QStringLiteral("yyyy-mm-dd AM hh:mi:ss"));
    AddSupportedMask(QStringLiteral("dy, dd mon yyyy"));
}

void TMysqlDateFormatParser::FixValue() {
    if (SameText(FCurrentMask, "yyyy-mm-dd hh24:mi:ss.fffffff")) {
        // For example, "2020-01-31 10:00:00.1234567" becomes "2020-01-31 10:00:00.123456".
        FCurrentValue.chop(1); // %f reads at most six digits
    } else if (SameText(FCurrentMask, "yyyy-mm-dd hh24:mi:ss.fffffff TZR")) {
        // The offset is removed first and trailing blanks next, so chop(1) takes the seventh
        // fraction digit and not a blank or a zone character.
        StripTimeZoneStep();
        FCurrentValue = FCurrentValue.trimmed();
        FCurrentValue.chop(1);
    } else if (SameText(FCurrentMask, "yyyy/mm/dd AM hh:mi:ss") ||
               SameText(FCurrentMask, "yyyy-mm-dd AM hh:mi:ss")) {
        MoveDesignatorToEnd();
    } else if (SameText(FCurrentMask, "dy mon dd hh24:mi:ss TZR yyyy")) {
        MoveYearBeforeZone();
    }
}

// "2020-01-31 PM 10:00:00" -> "2020-01-31 10:00:00 PM": %p must follow the time.
void TMysqlDateFormatParser::MoveDesignatorToEnd() {
    // The designator is the text between the first two blanks; with fewer than two blanks the
    // value is left unchanged.
    const int first = FCurrentValue.indexOf(QLatin1Char(' '));
    const int second = first < 0 ? -1 : FCurrentValue.indexOf(QLatin1Char(' '), first + 1);
    if (second < 0) {
        return;
    }
    const QString designator = FCurrentValue.mid(first + 1, second - first - 1);
    FCurrentValue.remove(first, designator.size() + 1);
    FCurrentValue += QStringLiteral(" ") + designator;
}

// "Sun Mar 01 14:05:09 +0800 2009" -> "Sun Mar 01 14:05:09 2009 +0800": the offset goes last, where
// the time-zone clean-up removes it.
void TMysqlDateFormatParser::MoveYearBeforeZone() {
    // Assumes the value ends in a blank and a four-digit year, with a five-character offset before
    // them. With 30 characters, rest is the first 25, and its last five are "+0800".
    if (FCurrentValue.size() < 10) {
        return;
    }
    const QString year = FCurrentValue.right(4);
    const QString rest = FCurrentValue.left(FCurrentValue.size() - 5);
    const QString zone = rest.right(5);
    FCurrentValue = rest.left(rest.size() - 5) + year + QStringLiteral(" ") + zone;
}

// Months are translated before AM/PM designators; then ISO dates, zones and day names are
// stripped, each step checking the current mask and value.
void TMysqlDateFormatParser::AfterConvert() {
    TranslateMonthsStep();
    TranslateAmPmStep();
    StripIsoDateStep();
    StripTimeZoneStep();
    StripDayNameStep();
}

QString TMysqlDateFormatParser::GetSqlExpression(const QString& format, TFieldType type) {
    QString p = GetIsoDbFormat(format);
    // "Excel DateTime" is replaced before "Excel Date", which is its prefix; in the other order it
    // would become "%Y-%m-%dTime".
    p.replace(QLatin1String("Excel DateTime"), QLatin1String("%Y-%m-%d %H:%i:%s"), Qt::CaseInsensitive);
    p.replace(QLatin1String("Excel Date"), QLatin1String("%Y-%m-%d"), Qt::CaseInsensitive);
    p.replace(QLatin1String("Excel Time"), QLatin1String("%H:%i:%s"), Qt::CaseInsensitive);
    // Matches the values MoveDesignatorToEnd reshaped, where the designator follows the time.
    p.replace(QLatin1String("%p %h:%i:%s"), QLatin1String("%h:%i:%s %p"));
    // " TZR" is removed before "TZR" so its blank goes too; zone and day-name specifiers are
    // dropped because the values lose those parts.
    for (const char* piece : {" TZR", "TZR", "GMT,", "%w,", "%w "}) {
        p.remove(QLatin1String(piece));
    }
    // A TIME column reads a canonical time text itself, also beyond one day or below zero, which
    // str_to_date refuses.
    if (type == ftTime && !format.contains(QLatin1String("Excel"), Qt::CaseInsensitive) &&
        p.trimmed().startsWith(QLatin1String("%H:%i:%s"))) {
        return {};
    }
    return p.trimmed();
}
