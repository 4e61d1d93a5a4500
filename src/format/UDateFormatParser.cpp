/*
 * Converts date texts for a database load and decodes them into date-times, using the detector's
 * mask table. Initialize indexes that table by mask and by the database format MaskToDbFormat
 * gives each mask. ConvertValue sets FCurrentValue, FCurrentMask and FColumnFormat, then returns
 * some plain texts unchanged, hands supported masks to FixValue, rewrites spreadsheet serials and
 * ends with AfterConvert; the Step methods rewrite FCurrentValue according to FCurrentMask.
 * ParseDateTime matches a row's pattern and reads each capture by the meaning RegexTokens gives
 * its group text.
 */
#include "format/UDateFormatParser.h"

#include "core/UDBTypeUtil.h"
#include "core/UException.h"
#include "core/UFormatSettings.h"
#include "core/UTextUtil.h"

#include <algorithm>
#include <cmath>

namespace {

// The database format of this mask stands in whenever a value or a column cannot be detected.
const QString kDefaultMask = QStringLiteral("yyyy-mm-dd hh24:mi:ss");
const QString kIsoMask = QStringLiteral("yyyy-mm-ddThh24:mi:ss.fffTZR");

// Group pattern -> what the captured text means.
const QHash<QString, QString>& RegexTokens() {
    // The keys must equal the group texts of the detector's patterns character for character; a
    // group missing from this table gets an empty token and is passed over. The text (\d{2})
    // serves as both a two-digit year and a two-digit fraction, and the two are told apart by
    // whether the seconds came first.
    static const QHash<QString, QString> tokens = {
        {QStringLiteral(R"((\d{4}))"), QStringLiteral("YEAR_4_REG")},
        {QStringLiteral(R"((\d{2}))"), QStringLiteral("YEAR_2_REG")},
        {QStringLiteral(R"((1[0-2]|0?[0-9]))"), QStringLiteral("MONTH_D_REG")},
        {QStringLiteral(R"((1[0-2]|0[0-9]))"), QStringLiteral("MONTH_D_2_REG")},
        {QStringLiteral(R"(([^\d\s\-\\]*))"), QStringLiteral("MONTH_W_REG")},
        {QStringLiteral(R"(([1|2][0-9]|3[0-1]|0?[0-9]))"), QStringLiteral("DAY_REG")},
        {QStringLiteral(R"(([1|2][0-9]|3[0-1]|0[0-9]))"), QStringLiteral("DAY_2_REG")},
        {QStringLiteral(R"((2[0-4]|1[0-9]|0?[0-9]))"), QStringLiteral("HOUR_REG")},
        {QStringLiteral(R"(([0-5]?[0-9]))"), QStringLiteral("MINUTE_REG")},
        {QStringLiteral(R"((0?[0-9]|[1-5][0-9]))"), QStringLiteral("SECOND_REG")},
        {QStringLiteral(R"((\d{3}))"), QStringLiteral("F3_REG")},
        {QStringLiteral(R"((\d{6}))"), QStringLiteral("F6_REG")},
        {QStringLiteral(R"((\d{7}))"), QStringLiteral("F7_REG")},
        {QStringLiteral(R"((\d{9}))"), QStringLiteral("F9_REG")},
    };
    return tokens;
}

// Digits, "-", ":", "." and blanks only.
bool IsPlainDateText(const QString& value) {
    return std::all_of(value.cbegin(), value.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || c == u'-' || c == u':' || c == u'.' || c == u' ';
    });
}

// "hh:mm:ss" within one day, optionally with a dot and up to nine fraction digits.
bool IsTimeOfDayText(QStringView v) {
    const auto digit = [&v](int i) { return v[i] >= u'0' && v[i] <= u'9'; };
    // Only lengths 8 and 10 to 18 are accepted: length 9 would be a dot with no digits, and 18 is
    // a dot with nine digits. The length test comes first so that the indexing below stays in
    // range; for example, 23:59:59.5 passes and 24:00:00 fails the hour test.
    if (v.size() < 8 || v.size() == 9 || v.size() > 18 || v[2] != u':' || v[5] != u':') {
        return false;
    }
    for (int i : {0, 1, 3, 4, 6, 7}) {
        if (!digit(i)) {
            return false;
        }
    }
    if (v.size() > 8 && v[8] != u'.') {
        return false;
    }
    for (int i = 9; i < v.size(); ++i) {
        if (!digit(i)) {
            return false;
        }
    }
    return v.left(2).toInt() < 24 && v.mid(3, 2).toInt() < 60 && v.mid(6, 2).toInt() < 60;
}

bool IsExcelMask(const QString& mask) {
    return mask.compare(QLatin1String("Excel DateTime"), Qt::CaseInsensitive) == 0 ||
           mask.compare(QLatin1String("Excel Date"), Qt::CaseInsensitive) == 0 ||
           mask.compare(QLatin1String("Excel Time"), Qt::CaseInsensitive) == 0;
}

// Fraction digits as milliseconds: "5" is 500, "123456" is 123.
int FractionMs(const QString& digits) {
    return (digits + QStringLiteral("00")).left(3).toInt();
}

// A text that does not start with a digit gives 0, and month 0 makes ParseByPattern throw.
int LeadingNumber(const QString& text) {
    int end = 0;
    while (end < text.size() && text.at(end).isDigit()) {
        ++end;
    }
    return text.left(end).toInt();
}

// Components gathered from the capturing groups of a date pattern.
struct TDateParts {
    // The defaults fill in whatever a mask lacks, so a time alone lands on 1900-01-01. HourSet and
    // MinuteSet keep the first hour and minute, because the groups of a TZR offset have the same
    // texts and come later; once SecondSeen is set, two-digit groups are read as fractions.
    int Year = 1900, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0, Msec = 0;
    bool HourSet = false, MinuteSet = false, SecondSeen = false;
    QString Century; // the (19|20) group of the compact date
};

double SerialNumber(const QString& value) {
    bool ok = false;
    const QString text = value.trimmed();
    double x = text.toDouble(&ok);
    if (!ok) {
        // The locale's own separator is accepted as well as the point.
        QString alt = text;
        alt.replace(TFormatSettings::Current().DecimalSeparator, QLatin1Char('.'));
        x = alt.toDouble(&ok);
    }
    return ok && std::isfinite(x) ? x : 0.0;
}

// Returns the text between ISODate(" in any case and the next "). When the closing pair is missing
// it returns everything after the opening, and when the opening is missing it returns the value
// unchanged.
QString StripIsoDateText(const QString& value) {
    static const QString open = QStringLiteral("ISODate(\"");
    const int start = value.indexOf(open, 0, Qt::CaseInsensitive);
    if (start < 0) {
        return value;
    }
    const int from = start + open.size();
    const int end = value.indexOf(QStringLiteral("\")"), from);
    return end < 0 ? value.mid(from) : value.mid(from, end - from);
}

} // namespace

QDateTime SpreadsheetSerialToDateTime(const QString& value) {
    const double x = SerialNumber(value);
    if (x < -693593.0 || x >= 2958466.0) {
        throw Exception(QStringLiteral("'%1' is not a valid date and time").arg(QString::number(x, 'g', 15)));
    }
    qint64 days = static_cast<qint64>(std::trunc(x));
    qint64 ms = std::llround(std::fabs(x - static_cast<double>(days)) * 86400000.0);
    // Rounding can reach a full day, as with 0.9999999999; the day then moves one further from
    // zero and the time becomes midnight.
    if (ms >= 86400000) {
        ms -= 86400000;
        days += x < 0 ? -1 : 1;
    }
    const QDate date = QDate(1899, 12, 30).addDays(days);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)), Qt::UTC);
}

// Below 1, which includes unreadable text, only the time is given. A text containing a point gives
// the date and time, and any other gives the date alone: 2.75 gives 1900-01-01 18:00:00 and 2
// gives 1900-01-01.
QString SpreadsheetSerialToText(const QString& value) {
    const double x = SerialNumber(value);
    const QDateTime dt = SpreadsheetSerialToDateTime(value);
    if (x < 1.0) {
        return dt.time().toString(QStringLiteral("HH:mm:ss"));
    }
    if (value.contains(QLatin1Char('.'))) {
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
}

// The TDeferredInit form leaves the maps, the supported masks and the choices empty until
// Initialize is called; this constructor calls it at once.
TDateFormatParser::TDateFormatParser() : TDateFormatParser(TDeferredInit{}) {
    Initialize();
}

TDateFormatParser::TDateFormatParser(TDeferredInit)
    : FDetector(std::make_unique<TDateFormatDetector>()),
      FTranslator(std::make_unique<TDateLocaleTranslator>()) {}

TDateFormatParser::~TDateFormatParser() = default;

QString TDateFormatParser::ClassNameFor(const QString& dbType) {
    return ComposeClassName(dbType, QStringLiteral("DateFormatParser"));
}

// Masks are keyed in lower case, so lookups ignore case. The choices start with Auto Detect and
// list each distinct format once, spelled as it was first met in table order.
void TDateFormatParser::Initialize() {
    for (int i = 0; i < FDetector->Count(); ++i) {
        FMaskToPattern.insert(FDetector->Row(i).Mask.toLower(), i);
    }
    QStringList formats;
    for (int i = 0; i < FDetector->Count(); ++i) {
        const QString& mask = FDetector->Row(i).Mask;
        const QString format = MaskToDbFormat(mask);
        const QString key = format.toLower();
        if (!FDbFormatToMask.contains(key)) {
            formats.append(format);
        }
        FDbFormatToMask.insert(key, mask); // a later mask with the same format wins
    }
    InitSupportedMasks();
    FFormatChoices = QStringList{QStringLiteral("Auto Detect")} + formats;
}

// Cached column entries hold Supported and KeepsPlainText values worked out from this set, so they
// are dropped here and rebuilt on next use.
void TDateFormatParser::AddSupportedMask(const QString& mask) {
    FSupportedMasks.insert(mask.toLower());
    FColumnMasks.clear();
}

bool TDateFormatParser::IsSupportedMask(const QString& mask) const {
    return FSupportedMasks.contains(mask.toLower());
}

QString TDateFormatParser::DbFormatToMask(const QString& format) const {
    return FDbFormatToMask.value(format.toLower());
}

QString TDateFormatParser::MaskToPattern(const QString& mask) const {
    const auto it = FMaskToPattern.constFind(mask.toLower());
    return it == FMaskToPattern.constEnd() ? QString() : FDetector->Row(*it).Pattern;
}

void TDateFormatParser::Reset() {
    FMonthNameMasks.clear();
    FAmPmMasks.clear();
}

QString TDateFormatParser::GetDefaultDbFormat() {
    return MaskToDbFormat(kDefaultMask);
}

QString TDateFormatParser::DetectMask(const QString& value) {
    Reset();
    return FDetector->Detect(value);
}

QString TDateFormatParser::DetectDbFormat(const QString& value) {
    const QString format = MaskToDbFormat(DetectMask(value));
    if (format.toUpper() == QLatin1String("CANNOT DETECT")) {
        return GetDefaultDbFormat();
    }
    return format;
}

// Without rows, with a negative index, or with a first row that lacks the column, the default
// format comes back. Otherwise each non-empty value other than N/A is detected in turn and the
// last one decides: 2024-01-02 followed by 01/02/2024 gives the format of mm/dd/yyyy. Later rows
// that are shorter count as empty.
QString TDateFormatParser::DetectColumnFormat(const TSampleRows& rows, int columnIndex) {
    const QString defaultFormat = GetDefaultDbFormat();
    if (rows.isEmpty() || columnIndex < 0 || rows.first().size() < columnIndex + 1) {
        return defaultFormat;
    }
    QString result = defaultFormat;
    for (const QStringList& row : rows) {
        const QString value = columnIndex < row.size() ? row.at(columnIndex) : QString();
        if (value.isEmpty() || value.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0) {
            continue;
        }
        result = FDetector->Detect(value);
    }
    if (result.compare(QLatin1String("CANNOT DETECT"), Qt::CaseInsensitive) == 0) {
        return defaultFormat;
    }
    // When every value was skipped, the result is still the default format and is returned without
    // passing through MaskToDbFormat again.
    return result == defaultFormat ? result : MaskToDbFormat(result);
}

// Unlike DetectColumnFormat, this treats N/A like any other text and returns the mask itself, or
// CANNOT DETECT when every value is empty.
QString TDateFormatParser::DetectColumnMask(const TSampleRows& rows, int columnIndex) {
    QString result = QStringLiteral("CANNOT DETECT");
    if (rows.isEmpty() || columnIndex < 0 || rows.first().size() < columnIndex + 1) {
        return result;
    }
    for (const QStringList& row : rows) {
        if (columnIndex < row.size() && !row.at(columnIndex).isEmpty()) {
            result = FDetector->Detect(row.at(columnIndex));
        }
    }
    return result;
}

// Entries are cached per column format text, with case as given, and an unknown format is taken to
// be a mask. KeepsPlainText holds only for unsupported masks that need none of the spreadsheet,
// month-name, AM/PM, ISODate, zone or day-name handling. The returned reference points into the
// hash and stays good only until the next insertion or the next AddSupportedMask.
const TDateFormatParser::TColumnMask& TDateFormatParser::MaskOfColumnFormat(const QString& columnFormat) {
    auto it = FColumnMasks.constFind(columnFormat);
    if (it == FColumnMasks.constEnd()) {
        const QString dbMask = DbFormatToMask(columnFormat);
        TColumnMask m;
        m.Mask = dbMask.isEmpty() ? columnFormat : dbMask;
        m.Supported = IsSupportedMask(m.Mask);
        m.KeepsPlainText = !m.Supported && !IsExcelMask(m.Mask) &&
                           !m.Mask.contains(QLatin1String("MON"), Qt::CaseInsensitive) &&
                           !m.Mask.contains(QLatin1String("AM")) &&
                           !m.Mask.contains(QLatin1String("ISODate")) &&
                           !m.Mask.contains(QLatin1String("TZR")) && !m.Mask.contains(QLatin1String("dy"));
        it = FColumnMasks.insert(columnFormat, m);
    }
    return *it;
}

bool TDateFormatParser::HasNoLayout(const QString& columnFormat) {
    const QString trimmed = columnFormat.trimmed();
    return trimmed.isEmpty() || SameText(trimmed, "auto detect");
}

// This applies only when TimeNeedsDay agrees and the text is a bare time: 07:30:00 becomes
// 1900-01-01 07:30:00.
QString TDateFormatParser::WithDayForTime(const QString& value) const {
    if (!TimeNeedsDay() || !IsTimeOfDayText(value)) {
        return value;
    }
    return QStringLiteral("1900-01-01 ") + value;
}

// The steps run in this order: add a day to bare times, record the value, stop on empty, and
// choose the mask (per value for detect per record, otherwise the column's cached entry). Then
// FixValue runs for supported masks, or serial conversion, which can throw, for spreadsheet masks,
// and AfterConvert runs last; other masks reach AfterConvert unchanged.
QString TDateFormatParser::ConvertValue(const QString& text, const QString& columnFormat) {
    // The bound value is read by the session's date format, which wants a day.
    const QString value = HasNoLayout(columnFormat) ? WithDayForTime(text) : text;
    FCurrentValue = value;
    if (value.isEmpty()) {
        return value;
    }
    FColumnFormat = columnFormat;
    bool supported = false;
    if (SameText(columnFormat, "detect per record")) {
        FCurrentMask = FDetector->Detect(value);
        supported = IsSupportedMask(FCurrentMask);
    } else {
        const TColumnMask& m = MaskOfColumnFormat(columnFormat);
        FCurrentMask = m.Mask;
        supported = m.Supported;
        // Every date of every row passes here, most of them plain.
        if (m.KeepsPlainText && IsPlainDateText(value)) {
            return value;
        }
    }
    if (supported) {
        FixValue();
    } else if (IsExcelMask(FCurrentMask)) {
        FCurrentValue = SpreadsheetSerialToText(FCurrentValue);
    }
    AfterConvert();
    return FCurrentValue;
}

QString TDateFormatParser::GetIsoDbFormat(const QString& format) {
    if (format.toUpper().contains(QLatin1String("ISODATE"))) {
        return MaskToDbFormat(kIsoMask);
    }
    return MaskToDbFormat(format);
}

QString TDateFormatParser::GetSqlExpression(const QString& format, TFieldType) {
    return format;
}

// Accepts either a mask or a database format, ignoring case. The pointer is into the detector's
// process-wide table, and it is nullptr when neither is known.
const TDatePattern* TDateFormatParser::PatternRowOf(const QString& mask) const {
    auto it = FMaskToPattern.constFind(mask.toLower());
    if (it == FMaskToPattern.constEnd()) {
        it = FMaskToPattern.constFind(DbFormatToMask(mask).toLower());
    }
    return it == FMaskToPattern.constEnd() ? nullptr : &FDetector->Row(*it);
}

QDateTime TDateFormatParser::ParseDateTime(const QString& value, const QString& mask) {
    const QDateTime notMatched(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
    const TDatePattern* row = PatternRowOf(mask);
    if (row == nullptr) {
        return notMatched;
    }
    if (IsExcelMask(row->Mask)) {
        return SpreadsheetSerialToDateTime(value);
    }
    // The inner text is detected on its own; if it has no row, or is detected as ISODate again,
    // the result is notMatched.
    if (row->Mask == QLatin1String("ISODate")) {
        const QString inner = StripIsoDateText(value);
        const TDatePattern* innerRow = PatternRowOf(FDetector->Detect(inner));
        return innerRow == nullptr || innerRow->Mask == row->Mask
                   ? notMatched
                   : ParseByPattern(inner, *innerRow, innerRow->Mask);
    }
    return ParseByPattern(value, *row, row->Mask);
}

// Tries the text as given first, then trimmed and uppercased. Capture i + 1 is read by the meaning
// of group i: mask dd.mm.yyyy hh24:mi:ss with 31.01.2024 13:05:09 gives day 31, month 1, year 2024
// and 13:05:09 UTC. Components are checked only at the end, so hour 24 (which hh24 accepts) or 31
// April throws there.
QDateTime TDateFormatParser::ParseByPattern(const QString& value, const TDatePattern& row,
                                            const QString& mask) const {
    QRegularExpressionMatch match = row.Regex.match(value);
    if (!match.hasMatch()) {
        match = row.Regex.match(value.trimmed().toUpper());
    }
    if (!match.hasMatch()) {
        return QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
    }
    TDateParts p;
    for (int i = 0; i < row.GroupPatterns.size(); ++i) {
        const QString& group = row.GroupPatterns.at(i);
        const QString token = RegexTokens().value(group);
        const QString text = match.captured(i + 1).trimmed();
        if (group == QLatin1String("(19|20)")) {
            p.Century = text;
        } else if (token == QLatin1String("YEAR_4_REG")) {
            p.Year = text.toInt();
        } else if (token == QLatin1String("YEAR_2_REG") && !p.SecondSeen) {
            p.Year = (p.Century.isEmpty() ? QStringLiteral("20") + text : p.Century + text).toInt();
        } else if (token.startsWith(QLatin1String("MONTH_D"))) {
            p.Month = text.toInt();
        } else if (token == QLatin1String("MONTH_W_REG")) {
            p.Month = LeadingNumber(FTranslator->MonthsToNumbers(text));
        } else if (token.startsWith(QLatin1String("DAY"))) {
            p.Day = text.toInt();
        } else if (token == QLatin1String("HOUR_REG")) {
            p.Hour = p.HourSet ? p.Hour : text.toInt();
            p.HourSet = true;
        } else if (token == QLatin1String("MINUTE_REG")) {
            p.Minute = p.MinuteSet ? p.Minute : text.toInt();
            p.MinuteSet = true;
        } else if (token == QLatin1String("SECOND_REG")) {
            // From this point on, any digit group, including (\d) or (\d{2}), is read as a
            // fraction: .25 gives 250 ms.
            p.Second = text.toInt();
            p.SecondSeen = true;
        } else if (token.contains(QLatin1Char('F')) ||
                   (p.SecondSeen && group.startsWith(QLatin1String(R"((\d)")))) {
            // Digits after the seconds are fractions, whatever their count.
            p.Msec = FractionMs(text);
        }
    }
    // PM anywhere in the translated text moves hours below 12 up by 12, so 03 becomes 15 while 12
    // stays, whatever the mask says; AM takes effect only when the mask contains AM.
    const QString upper = FTranslator->TranslateAmPm(value).toUpper();
    if (upper.contains(QLatin1String("PM")) && p.Hour < 12) {
        p.Hour += 12;
    } else if (mask.contains(QLatin1String("AM")) && upper.contains(QLatin1String("AM")) && p.Hour == 12) {
        p.Hour = 0; // 12:30 AM is half past midnight
    }
    const QDate date(p.Year, p.Month, p.Day);
    if (!date.isValid()) {
        throw Exception(QStringLiteral("Invalid argument to date encode"));
    }
    const QTime time(p.Hour, p.Minute, p.Second, p.Msec);
    if (!time.isValid()) {
        throw Exception(QStringLiteral("Invalid argument to time encode"));
    }
    return QDateTime(date, time, Qt::UTC);
}

void TDateFormatParser::TranslateAmPmStep() {
    // Once a value of a mask is found to hold local AM/PM words, the mask is remembered, and its
    // later values are translated without checking again until Reset.
    bool translate = FAmPmMasks.contains(FCurrentMask);
    if (!translate && FCurrentMask.contains(QLatin1String("AM")) &&
        FTranslator->HasLocalAmPm(FCurrentValue)) {
        FAmPmMasks.insert(FCurrentMask);
        translate = true;
    }
    if (translate) {
        FCurrentValue = FTranslator->TranslateAmPm(FCurrentValue);
    }
}

void TDateFormatParser::TranslateMonthsStep() {
    // Month names use the same caching; this mask test ignores case, whereas the AM test above
    // does not.
    bool translate = FMonthNameMasks.contains(FCurrentMask);
    if (!translate && FCurrentMask.contains(QLatin1String("MON"), Qt::CaseInsensitive) &&
        FTranslator->HasLocalMonth(FCurrentValue)) {
        FMonthNameMasks.insert(FCurrentMask);
        translate = true;
    }
    if (translate) {
        FCurrentValue = FTranslator->TranslateMonths(FCurrentValue);
    }
}

void TDateFormatParser::StripIsoDateStep() {
    if (FCurrentMask.contains(QLatin1String("ISODate"))) {
        FCurrentValue = StripIsoDateText(FCurrentValue);
    }
}

// For example, Tue Jan 02 2024 10:00:00 GMT+0100 first loses +0100 and then the trailing GMT,
// leaving Tue Jan 02 2024 10:00:00.
void TDateFormatParser::StripTimeZoneStep() {
    if (!FCurrentMask.contains(QLatin1String("TZR")) && !FCurrentMask.contains(QLatin1String("ISODate"))) {
        return;
    }
    // The offset must stand apart from the time (a sign, a blank or GMT/UTC before it), so that the
    // seconds or fraction digits of a value without an offset are never taken for one.
    static const QRegularExpression zone(QStringLiteral(
        R"((?:^|(?<=\s)|(?<=GMT)|(?<=UTC)|(?=[+|-]))[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)"));
    const QRegularExpressionMatch m = zone.match(FCurrentValue);
    if (m.hasMatch()) {
        FCurrentValue.remove(m.capturedStart(0), m.capturedLength(0));
    }
    FCurrentValue = FCurrentValue.trimmed();
    for (const QLatin1String word : {QLatin1String("GMT"), QLatin1String("UTC")}) {
        if (FCurrentValue.endsWith(word)) {
            FCurrentValue = FCurrentValue.left(FCurrentValue.indexOf(word)).trimmed();
        }
    }
}

void TDateFormatParser::StripDayNameStep() {
    if (!FCurrentMask.contains(QLatin1String("dy"))) {
        return;
    }
    const QString separator =
        FCurrentMask.contains(QLatin1String("dy,")) ? QStringLiteral(",") : QStringLiteral(" ");
    // A value without the separator is left alone rather than emptied.
    if (FCurrentValue.contains(separator)) {
        FCurrentValue = TextAfter(FCurrentValue, separator).trimmed();
    }
}
