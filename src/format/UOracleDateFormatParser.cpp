/*
 * Adapts the generic date parser to Oracle. Masks become upper-case Oracle format models, values
 * with seven fraction digits are cut to six, and a "sysdate" value is replaced by the current time
 * written in the column's format. FormatOracleDateTime renders a date-time through a format model,
 * element by element. GetSqlExpression chooses between a plain format and a TO_DATE or
 * TO_TIMESTAMP expression around the placeholder ParamName.
 */
#include "format/UOracleDateFormatParser.h"

#include <array>

namespace {

// Used both inside to_char and by the outer conversion. A value passing through WrapToDate
// therefore keeps whole seconds, and one passing through WrapToTimestamp keeps six fraction
// digits.
const QString kSecondsFormat = QStringLiteral("YYYY-MM-DD HH24:MI:SS");
const QString kMicrosFormat = QStringLiteral("YYYY-MM-DD HH24:MI:SS.FF6");

// Encloses every c in double quotes; one that was already quoted keeps a single pair.
void QuoteLetter(QString& text, QChar c) {
    // For example, ddThh becomes dd"T"hh. A T already written as "T" first becomes ""T"", and the
    // second replace turns it back into "T".
    const QString quoted = QStringLiteral("\"") + c + QStringLiteral("\"");
    text.replace(c, quoted);
    text.replace(QStringLiteral("\"") + quoted + QStringLiteral("\""), quoted);
}

QString ReplaceNoCase(QString text, const QString& from, const QString& to) {
    return text.replace(from, to, Qt::CaseInsensitive);
}

QString WrapToDate(const QString& inner) {
    // For an inner X this gives TO_DATE(to_char(X,'YYYY-MM-DD HH24:MI:SS'),'YYYY-MM-DD
    // HH24:MI:SS').
    return QStringLiteral("TO_DATE(to_char(") + inner + QStringLiteral(",'") + kSecondsFormat +
           QStringLiteral("'),'") + kSecondsFormat + QStringLiteral("')");
}

QString WrapToTimestamp(const QString& inner) {
    return QStringLiteral("TO_TIMESTAMP(to_char(") + inner + QStringLiteral(",'") + kMicrosFormat +
           QStringLiteral("'),'") + kMicrosFormat + QStringLiteral("')");
}

struct TFormatElement {
    const char* Name;
    int Length;
};

// Oracle format elements, longest first.
const std::array<TFormatElement, 16> kElements = {{{"YYYY", 4},
                                                   {"HH24", 4},
                                                   {"HH12", 4},
                                                   {"MON", 3},
                                                   {"TZH", 3},
                                                   {"TZM", 3},
                                                   {"TZR", 3},
                                                   {"YY", 2},
                                                   {"MM", 2},
                                                   {"DD", 2},
                                                   {"DY", 2},
                                                   {"HH", 2},
                                                   {"MI", 2},
                                                   {"SS", 2},
                                                   {"AM", 2},
                                                   {"PM", 2}}};

QString TwoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString ElementText(const QString& name, const QDateTime& v) {
    static const QStringList months = {QStringLiteral("JAN"), QStringLiteral("FEB"), QStringLiteral("MAR"),
                                       QStringLiteral("APR"), QStringLiteral("MAY"), QStringLiteral("JUN"),
                                       QStringLiteral("JUL"), QStringLiteral("AUG"), QStringLiteral("SEP"),
                                       QStringLiteral("OCT"), QStringLiteral("NOV"), QStringLiteral("DEC")};
    static const QStringList days = {QStringLiteral("MON"), QStringLiteral("TUE"), QStringLiteral("WED"),
                                     QStringLiteral("THU"), QStringLiteral("FRI"), QStringLiteral("SAT"),
                                     QStringLiteral("SUN")};
    const QDate d = v.date();
    const QTime t = v.time();
    // offsetFromUtc is in seconds, and dividing by 60 gives minutes. For example, 19800 gives 330,
    // written as "+05" for TZH, "30" for TZM and "+05:30" for TZR.
    const int offset = v.offsetFromUtc() / 60;
    const QString sign = offset < 0 ? QStringLiteral("-") : QStringLiteral("+");
    if (name == QLatin1String("YYYY"))
        return QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
    if (name == QLatin1String("YY"))
        return TwoDigits(d.year() % 100);
    if (name == QLatin1String("MM"))
        return TwoDigits(d.month());
    if (name == QLatin1String("MON"))
        return months.at(d.month() - 1);
    if (name == QLatin1String("DD"))
        return TwoDigits(d.day());
    if (name == QLatin1String("DY"))
        return days.at(d.dayOfWeek() - 1);
    if (name == QLatin1String("HH24"))
        return TwoDigits(t.hour());
    // Maps hour 0 to 12 and hour 13 to 1: (0+11)%12+1 = 12 and (13+11)%12+1 = 1.
    if (name == QLatin1String("HH") || name == QLatin1String("HH12"))
        return TwoDigits((t.hour() + 11) % 12 + 1);
    if (name == QLatin1String("MI"))
        return TwoDigits(t.minute());
    if (name == QLatin1String("SS"))
        return TwoDigits(t.second());
    if (name == QLatin1String("AM") || name == QLatin1String("PM"))
        return t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
    if (name == QLatin1String("TZH"))
        return sign + TwoDigits(std::abs(offset) / 60);
    if (name == QLatin1String("TZM"))
        return TwoDigits(std::abs(offset) % 60);
    // Of the names in kElements, only TZR reaches this line; it yields sign, hours, a colon and
    // minutes.
    return sign + TwoDigits(std::abs(offset) / 60) + QStringLiteral(":") + TwoDigits(std::abs(offset) % 60);
}

// Number of fraction digits of an element at pos ("FF6" or a run of F), and its length in the format.
bool FractionElement(const QString& upper, int pos, int& digits, int& length) {
    if (upper.at(pos) != QLatin1Char('F')) {
        return false;
    }
    // "FF6" gives six digits over three characters. "FF" at the end or before a non-digit, and
    // "FFF", fall through to the run count; "FFF" gives three digits over three characters.
    if (upper.mid(pos, 2) == QLatin1String("FF") && pos + 2 < upper.size() && upper.at(pos + 2).isDigit()) {
        digits = upper.at(pos + 2).digitValue();
        length = 3;
        return true;
    }
    length = 0;
    while (pos + length < upper.size() && upper.at(pos + length) == QLatin1Char('F')) {
        ++length;
    }
    digits = length;
    return true;
}

} // namespace

QString FormatOracleDateTime(const QString& format, const QDateTime& value) {
    const QString upper = format.toUpper();
    QString out;
    int pos = 0;
    // Elements are matched on the upper-cased copy, but quoted text and unmatched characters are
    // copied from the original format, so their case survives.
    while (pos < upper.size()) {
        if (upper.at(pos) == QLatin1Char('"')) {
            // Quoted text is copied without its quotes; a quote with no partner takes the rest of
            // the format.
            const int end = upper.indexOf(QLatin1Char('"'), pos + 1);
            const int stop = end < 0 ? upper.size() : end;
            out += format.mid(pos + 1, stop - pos - 1);
            pos = stop + 1;
            continue;
        }
        int digits = 0;
        int length = 0;
        if (FractionElement(upper, pos, digits, length)) {
            // Fractions are always written as zeros; the value's milliseconds are not used.
            out += QString(digits, QLatin1Char('0'));
            pos += length;
            continue;
        }
        bool matched = false;
        // The table is ordered longest first, so "YYYY" is tried before "YY" and "HH24" before
        // "HH"; the first element that matches is consumed.
        for (const TFormatElement& e : kElements) {
            if (QStringView(upper).mid(pos).startsWith(QLatin1String(e.Name))) {
                out += ElementText(QLatin1String(e.Name), value);
                pos += e.Length;
                matched = true;
                break;
            }
        }
        if (!matched) {
            out += format.at(pos++);
        }
    }
    return out;
}

TOracleDateFormatParser::TOracleDateFormatParser() : TDateFormatParser(TDeferredInit{}) {
    Initialize();
}

QString TOracleDateFormatParser::MaskToDbFormat(const QString& mask) {
    QString s = mask;
    s.replace(QLatin1String("TZR"), QLatin1String("TZH:TZM"));
    // Runs of f are replaced from twelve down, so seven f's become "FF7". Going upward, single f's
    // would be replaced first.
    for (int n = 12; n >= 1; --n) {
        s.replace(QString(n, QLatin1Char('f')), QStringLiteral("FF%1").arg(n));
    }
    // Keep the T of TZH/TZM and of "Time" from being quoted as a literal.
    s.replace(QLatin1String("TZ"), QLatin1String("tz"));
    s.replace(QLatin1String("Time"), QLatin1String("time"));
    // The check is on the upper-cased mask, so "detect" in any casing keeps its T unquoted.
    if (!mask.toUpper().contains(QLatin1String("DETECT"))) {
        QuoteLetter(s, QLatin1Char('T'));
    }
    // Any upper-case Z still present after TZ was lowered is quoted as a literal.
    if (s.contains(QLatin1Char('Z'))) {
        QuoteLetter(s, QLatin1Char('Z'));
    }
    // For example, "yyyy-mm-ddThh24:mi:ss.fffffff TZR" comes out as YYYY-MM-DD"T"HH24:MI:SS.FF7
    // TZH:TZM.
    return s.toUpper();
}

void TOracleDateFormatParser::InitSupportedMasks() {
    AddSupportedMask(QStringLiteral("yyyy-mm-dd hh24:mi:ss.fffffff"));
    AddSupportedMask(QStringLiteral("yyyy-mm-dd hh24:mi:ss.fffffff TZR"));
}

void TOracleDateFormatParser::FixValue() {
    // Oracle reads at most six fraction digits where the source wrote seven.
    if (SameText(FCurrentMask, "yyyy-mm-dd hh24:mi:ss.fffffff")) {
        FCurrentValue.chop(1);
        return;
    }
    if (!SameText(FCurrentMask, "yyyy-mm-dd hh24:mi:ss.fffffff TZR")) {
        return;
    }
    // The fraction runs from the first point to the first blank after it; with no blank, the value
    // is unchanged. "…00.1234567 +08:00" becomes "…00.123456 +08:00", keeping the offset.
    const int dot = FCurrentValue.indexOf(QLatin1Char('.'));
    const int blank = dot < 0 ? -1 : FCurrentValue.indexOf(QLatin1Char(' '), dot);
    if (blank < 0) {
        return;
    }
    const QString fraction = FCurrentValue.mid(dot + 1, blank - dot - 1).left(6);
    FCurrentValue = FCurrentValue.left(dot + 1) + fraction + FCurrentValue.mid(blank);
}

void TOracleDateFormatParser::AfterConvert() {
    // Unlike the MySQL parser, designators are translated before months, and zones stay in place;
    // sysdate is replaced last.
    TranslateAmPmStep();
    TranslateMonthsStep();
    StripIsoDateStep();
    ReplaceSysdate();
}

void TOracleDateFormatParser::ReplaceSysdate() {
    if (!SameText(FCurrentValue, "sysdate")) {
        return;
    }
    // A blank column format, or "detect per record" or "auto detect" in any case, cannot render a
    // value, so the seconds format is used, giving for example "2009-03-01 14:05:09".
    const bool usable = !FColumnFormat.trimmed().isEmpty() && !SameText(FColumnFormat, "detect per record") &&
                        !SameText(FColumnFormat, "auto detect");
    FCurrentValue =
        FormatOracleDateTime(usable ? FColumnFormat : kSecondsFormat, QDateTime::currentDateTime());
}

QString TOracleDateFormatParser::GetSqlExpression(const QString& format, TFieldType fieldType) {
    // Excel formats skip GetIsoDbFormat and are mapped below; "Excel DateTime" is replaced before
    // its prefix "Excel Date".
    QString p = format.toUpper().contains(QLatin1String("EXCEL")) ? format : GetIsoDbFormat(format);
    p = ReplaceNoCase(p, QStringLiteral("Excel DateTime"), kSecondsFormat);
    p = ReplaceNoCase(p, QStringLiteral("Excel Date"), QStringLiteral("YYYY-MM-DD"));
    p = ReplaceNoCase(p, QStringLiteral("Excel Time"), QStringLiteral("HH24:MI:SS"));
    const bool timestamp = fieldType == ftTimeStamp;
    // A column with offset keeps its fractions through to_timestamp_tz, so it takes the plain format.
    const bool withOffset = fieldType == ftTimeStampOffset;
    // A quote in a configured format must not end the literal of the template.
    const QString call = QStringLiteral("(ParamName,'") +
                         QString(p).replace(QLatin1Char('\''), QStringLiteral("''")) + QStringLiteral("')");
    // Without an offset, a format with fractions for a column that is neither a timestamp nor an
    // offset column is read by TO_TIMESTAMP and cut to whole seconds by WrapToDate. Any other
    // format without an offset is returned plain.
    if (!p.contains(QLatin1String("TZH:TZM"))) {
        if (p.contains(QLatin1String("FF")) && !timestamp && !withOffset) {
            return WrapToDate(QStringLiteral("TO_TIMESTAMP") + call);
        }
        return p;
    }
    if (withOffset) {
        return p;
    }
    // With an offset, a timestamp column gets a timestamp that keeps six fraction digits, and any
    // other type except an offset column gets a date.
    const QString tz = QStringLiteral("TO_TIMESTAMP_TZ") + call;
    return timestamp ? WrapToTimestamp(tz) : WrapToDate(tz);
}
