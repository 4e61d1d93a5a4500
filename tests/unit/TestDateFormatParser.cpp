/*
 * Unit tests pin down the Oracle and MySQL date-format parsers: turning user masks into database
 * format text, listing format choices, building SQL conversion expressions, cleaning raw values
 * before they are bound, and reading values into UTC date-times. Each test holds a table of inputs
 * and expected results and checks every row in a loop. The input is streamed into the failure
 * message so a failing row names itself. Tests whose results depend on month names, decimal
 * separators or AM/PM designators open a TFormatSettingsScope with a chosen locale before building
 * the parser.
 */
#include "LocaleSettings.h"
#include "core/URttiUtil.h"
#include "format/UMysqlDateFormatParser.h"
#include "format/UOracleDateFormatParser.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// One mask-conversion row: the mask as a user writes it and the exact text MaskToDbFormat must
// return.
struct TextCase {
    const char* input;
    const char* expected;
};

// One ConvertValue row: the column's configured format, the raw source value, and the cleaned text
// expected; an empty format is a column with no format set.
struct ConvertCase {
    const char* format;
    const char* value;
    const char* expected;
};

// One GetSqlExpression row: the configured format, the field type it is asked for, and the
// expected result.
struct ExpressionCase {
    const char* format;
    TFieldType type;
    const char* expected;
};

// Source literals are UTF-8, so fromUtf8 keeps characters such as the umlaut in März as one
// character; fromLatin1 would turn it into two and break the comparisons.
QString U(const char* text) {
    return QString::fromUtf8(text);
}

// Each dialect must be constructible from a name composed as
// U<dialect>DateFormatParser.T<dialect>DateFormatParser, e.g. Oracle gives
// UOracleDateFormatParser.TOracleDateFormatParser, and the object made must report the class name
// after the dot.
TEST(DateFormatParser, DialectsAreCreatedByComposedName) {
    for (const char* name : {"Oracle", "Mysql"}) {
        const QString qualified = QStringLiteral("U%1DateFormatParser.T%1DateFormatParser").arg(U(name));
        auto parser = TRttiUtil::CreateObjectAs<TDateFormatParser>(qualified);
        // ASSERT ends the test on a null result, since the next line calls through the pointer.
        ASSERT_TRUE(parser);
        EXPECT_EQ(parser->ClassName(), QStringLiteral("T%1DateFormatParser").arg(U(name)));
    }
}

// Oracle masks are upper-cased into format models: a run of n f letters becomes FFn (fff gives
// FF3, seven give FF7), a literal T or Z gets double quotes, and TZR becomes TZH:TZM. Names that
// are not masks, such as Excel DateTime, are only upper-cased.
TEST(DateFormatParser, OracleMasksBecomeFormatModels) {
    const TextCase cases[] = {
        {"yyyy-mm-dd hh24:mi:ss", "YYYY-MM-DD HH24:MI:SS"},
        {"yyyy-mm-ddThh24:mi:ss.fffZ", R"(YYYY-MM-DD"T"HH24:MI:SS.FF3"Z")"},
        {"dd/mon/yyyy:hh24:mi:ss TZR", "DD/MON/YYYY:HH24:MI:SS TZH:TZM"},
        {"yyyy-mm-dd hh24:mi:ss.fffffff", "YYYY-MM-DD HH24:MI:SS.FF7"},
        {"yyyy-mm-dd hh24:mi:ss.ffffffTZR", "YYYY-MM-DD HH24:MI:SS.FF6TZH:TZM"},
        {"yyyy-mm-ddThh24:mi:ssTZR", R"(YYYY-MM-DD"T"HH24:MI:SSTZH:TZM)"},
        {"mon dd yyyy hh:mi:ss:fffAM", "MON DD YYYY HH:MI:SS:FF3AM"},
        {"Excel DateTime", "EXCEL DATETIME"},
        {"Excel Time", "EXCEL TIME"},
        {"ISODate", "ISODATE"},
        {"Cannot Detect", "CANNOT DETECT"},
        // a format model stays as it is: quoted letters keep one pair of quotes
        {R"(YYYY-MM-DD"T"HH24:MI:SS.FF3"Z")", R"(YYYY-MM-DD"T"HH24:MI:SS.FF3"Z")"},
    };
    TOracleDateFormatParser parser;
    for (const auto& c : cases) {
        EXPECT_EQ(parser.MaskToDbFormat(U(c.input)), U(c.expected)) << c.input;
    }
}

// MySQL masks become STR_TO_DATE specifiers: hh24 gives %H but hh gives %h, mi gives %i, mon gives
// %M, dy gives %w, AM gives %p, and any run of f letters gives a single %f. T and Z stay literal,
// and text already in specifiers or not a mask passes through unchanged, its case kept, unlike on
// Oracle.
TEST(DateFormatParser, MysqlMasksBecomeStrToDateFormats) {
    const TextCase cases[] = {
        {"yyyy-mm-dd hh24:mi:ss", "%Y-%m-%d %H:%i:%s"},
        {"mon dd yyyy hh:miAM", "%M %d %Y %h:%i%p"},
        {"dy, dd mon yyyy", "%w, %d %M %Y"},
        {"mm/dd/yy", "%m/%d/%y"},
        {"yyyy-mm-dd hh24:mi:ss.fffffff", "%Y-%m-%d %H:%i:%s.%f"},
        {"mon dd yyyy hh:mi:ss:fffAM", "%M %d %Y %h:%i:%s:%f%p"},
        {"yyyy-mm-ddThh24:mi:ss.fffZ", "%Y-%m-%dT%H:%i:%s.%fZ"},
        {"%Y-%m-%d %H:%i:%s.%f", "%Y-%m-%d %H:%i:%s.%f"},
        {"Excel DateTime", "Excel DateTime"},
    };
    TMysqlDateFormatParser parser;
    for (const auto& c : cases) {
        EXPECT_EQ(parser.MaskToDbFormat(U(c.input)), U(c.expected)) << c.input;
    }
}

// FormatChoices opens with Auto Detect and holds each database format once, even when several
// masks map to it; DbFormatToMask goes the other way.
TEST(DateFormatParser, FormatChoicesListEachDatabaseFormatOnce) {
    TOracleDateFormatParser oracle;
    const QStringList& choices = oracle.FormatChoices();
    ASSERT_FALSE(choices.isEmpty());
    EXPECT_EQ(choices.first(), QStringLiteral("Auto Detect"));
    // The entry right after Auto Detect is pinned to the model of the dd/mon/yyyy:hh24:mi:ss TZR
    // mask.
    EXPECT_EQ(choices.at(1), QStringLiteral("DD/MON/YYYY:HH24:MI:SS TZH:TZM"));
    EXPECT_EQ(choices.count(QStringLiteral("YYYY-MM-DD HH24:MI:SS")), 1);
    EXPECT_EQ(oracle.DbFormatToMask(QStringLiteral("yyyy-mm-dd hh24:mi:ss")),
              QStringLiteral("yyyy-mm-dd hh24:mi:ss"));

    // Several masks share one MySQL format; the last of them is the one remembered.
    TMysqlDateFormatParser mysql;
    EXPECT_EQ(mysql.FormatChoices().count(QStringLiteral("%Y-%m-%d %H:%i:%s.%f")), 1);
    EXPECT_EQ(mysql.DbFormatToMask(QStringLiteral("%Y-%m-%d %H:%i:%s.%f")),
              QStringLiteral("yyyy-mm-dd hh24:mi:ss.fffffffff"));
}

// GetSqlExpression returns the bare model when the field type can hold everything it reads, and
// otherwise nests conversions on ParamName. For a date or datetime field, FF3 or TZH:TZM first
// goes through TO_TIMESTAMP or TO_TIMESTAMP_TZ and then through to_char and TO_DATE to whole
// seconds. A timestamp field keeps six fraction digits and only loses the zone, and a
// timestamp-with-offset field takes any model bare. Excel names map to plain models by type, and
// auto detect is only upper-cased.
TEST(DateFormatParser, OracleSqlExpressions) {
    // %1 takes the inner conversion; printing it and reading it back with the seconds-only model
    // is what drops the fraction and the zone.
    const QString toDate =
        QStringLiteral("TO_DATE(to_char(%1,'YYYY-MM-DD HH24:MI:SS'),'YYYY-MM-DD HH24:MI:SS')");
    const QString toTimestamp =
        QStringLiteral("TO_TIMESTAMP(to_char(%1,'YYYY-MM-DD HH24:MI:SS.FF6'),'YYYY-MM-DD HH24:MI:SS.FF6')");
    // ParamName is a placeholder; the SqlCreator tests show it replaced by the field's bind
    // parameter.
    const QString ff3 = QStringLiteral("TO_TIMESTAMP(ParamName,'YYYY-MM-DD HH24:MI:SS.FF3')");
    const QString tz = QStringLiteral("TO_TIMESTAMP_TZ(ParamName,'YYYY-MM-DD HH24:MI:SS TZH:TZM')");
    const QString iso = QStringLiteral(R"(TO_TIMESTAMP_TZ(ParamName,'YYYY-MM-DD"T"HH24:MI:SS.FF3TZH:TZM'))");
    const struct {
        const char* format;
        TFieldType type;
        QString expected;
    } cases[] = {
        {"YYYY-MM-DD HH24:MI:SS", ftDateTime, QStringLiteral("YYYY-MM-DD HH24:MI:SS")},
        {"YYYY-MM-DD HH24:MI:SS.FF3", ftDateTime, toDate.arg(ff3)},
        {"YYYY-MM-DD HH24:MI:SS.FF3", ftDate, toDate.arg(ff3)},
        {"YYYY-MM-DD HH24:MI:SS.FF3", ftTimeStamp, QStringLiteral("YYYY-MM-DD HH24:MI:SS.FF3")},
        {"YYYY-MM-DD HH24:MI:SS.FF3", ftTimeStampOffset, QStringLiteral("YYYY-MM-DD HH24:MI:SS.FF3")},
        {"YYYY-MM-DD HH24:MI:SS TZH:TZM", ftDateTime, toDate.arg(tz)},
        {"YYYY-MM-DD HH24:MI:SS TZH:TZM", ftTimeStamp, toTimestamp.arg(tz)},
        {"YYYY-MM-DD HH24:MI:SS TZH:TZM", ftTimeStampOffset, QStringLiteral("YYYY-MM-DD HH24:MI:SS TZH:TZM")},
        {"ISODATE", ftDateTime, toDate.arg(iso)},
        {"EXCEL DATETIME", ftDateTime, QStringLiteral("YYYY-MM-DD HH24:MI:SS")},
        {"EXCEL DATE", ftDate, QStringLiteral("YYYY-MM-DD")},
        {"Excel Time", ftTime, QStringLiteral("HH24:MI:SS")},
        {"auto detect", ftDateTime, QStringLiteral("AUTO DETECT")},
        // a quote in a configured format stays inside the template's literal
        {"YYYY'MM HH24:MI:SS.FF3", ftDateTime,
         toDate.arg(QStringLiteral("TO_TIMESTAMP(ParamName,'YYYY''MM HH24:MI:SS.FF3')"))},
    };
    TOracleDateFormatParser parser;
    for (const auto& c : cases) {
        EXPECT_EQ(parser.GetSqlExpression(U(c.format), c.type), c.expected) << c.format << " / " << c.type;
    }
}

// On MySQL the expression is the STR_TO_DATE format itself, with parts dropped or moved: a leading
// %w goes with its comma, TZR goes with any space before it, and %p moves after the time. Excel
// names become fixed formats by type, and ISODate becomes a T-separated format ending in %f.
TEST(DateFormatParser, MysqlSqlExpressions) {
    const ExpressionCase cases[] = {
        {"%Y-%m-%d %H:%i:%s", ftDateTime, "%Y-%m-%d %H:%i:%s"},
        {"Excel DateTime", ftDateTime, "%Y-%m-%d %H:%i:%s"},
        {"Excel Date", ftDate, "%Y-%m-%d"},
        {"Excel Time", ftTime, "%H:%i:%s"},
        {"%Y/%m/%d %p %h:%i:%s", ftDateTime, "%Y/%m/%d %h:%i:%s %p"},
        {"%w, %d %M %Y %H:%i:%s TZR", ftDateTime, "%d %M %Y %H:%i:%s"},
        {"%w %M %d %H:%i:%s TZR %Y", ftDateTime, "%M %d %H:%i:%s %Y"},
        {"%Y-%m-%d %H:%i:%sTZR", ftDateTime, "%Y-%m-%d %H:%i:%s"},
        {"ISODate", ftDateTime, "%Y-%m-%dT%H:%i:%s.%f"},
    };
    TMysqlDateFormatParser parser;
    for (const auto& c : cases) {
        EXPECT_EQ(parser.GetSqlExpression(U(c.format), c.type), U(c.expected)) << c.format;
    }
}

// Oracle clean-ups cut fractions to six digits, peel the ISODate wrapper but keep its offset, and
// lower-case month names. Spreadsheet serials become ISO text: 43000.25 gives 2017-09-22 06:00:00,
// 0.5 gives 12:00:00, and unreadable text gives midnight. Under detect per record, each value is
// checked for whether it is a serial.
TEST(DateFormatParser, OracleValueCleanUps) {
    const ConvertCase cases[] = {
        {"YYYY-MM-DD HH24:MI:SS", "2009-03-01 14:05:09", "2009-03-01 14:05:09"},
        {"YYYY-MM-DD HH24:MI:SS", "", ""},
        // seven fraction digits become six
        {"YYYY-MM-DD HH24:MI:SS.FF7", "2009-03-01 14:05:09.1234567", "2009-03-01 14:05:09.123456"},
        {"YYYY-MM-DD HH24:MI:SS.FF7 TZH:TZM", "2009-03-01 14:05:09.1234567 +08:00",
         "2009-03-01 14:05:09.123456 +08:00"},
        {"ISODATE", R"(ISODate("2012-12-19T06:01:17.171+0800"))", "2012-12-19T06:01:17.171+0800"},
        // Oracle reads the offset itself
        {"DD/MON/YYYY:HH24:MI:SS TZH:TZM", "01/Mar/2009:14:05:09 +0800", "01/mar/2009:14:05:09 +0800"},
        // spreadsheet serials
        {"EXCEL DATE", "43000", "2017-09-22"},
        {"EXCEL DATETIME", "43000.25", "2017-09-22 06:00:00"},
        {"EXCEL TIME", "0.5", "12:00:00"},
        {"EXCEL TIME", "abc", "00:00:00"},
        {"detect per record", "43000", "2017-09-22"},
        {"detect per record", "2009-03-01", "2009-03-01"},
        // a time alone, read by the session's date format, is given the day a time-only mask parses to
        {"", "23:59:59", "1900-01-01 23:59:59"},
        {"Auto Detect", "00:00:00", "1900-01-01 00:00:00"},
        {"", "12:34:56.5", "1900-01-01 12:34:56.5"},
        // outside one day, or under a format of the column's own: left for the server to judge
        {"", "-838:59:59", "-838:59:59"},
        {"", "24:00:00", "24:00:00"},
        {"", "12:34", "12:34"},
        {"HH24:MI:SS", "23:59:59", "23:59:59"},
    };
    // Serials such as 43000.25 and times such as 12:34:56.5 are written with a point, so the point
    // locale is set before the parser is built.
    TFormatSettingsScope locale(PointLocale());
    TOracleDateFormatParser parser;
    for (const auto& c : cases) {
        EXPECT_EQ(parser.ConvertValue(U(c.value), U(c.format)), U(c.expected))
            << c.format << " / " << c.value;
    }
}

// MySQL clean-ups remove what the Oracle ones keep: the offset in every spelling (+08:00, +0800,
// GMT+0800, -05:00 right after the seconds), the weekday name with its comma, and the ISODate
// offset. A %p word moves after the time, the same reordering GetSqlExpression applies to the
// format.
TEST(DateFormatParser, MysqlValueCleanUps) {
    const ConvertCase cases[] = {
        {"%Y-%m-%d %H:%i:%s", "2009-03-01 14:05:09", "2009-03-01 14:05:09"},
        {"%Y-%m-%d %H:%i:%s.%f TZR", "2009-03-01 14:05:09.1234567 +08:00", "2009-03-01 14:05:09.123456"},
        {"%Y/%m/%d %p %h:%i:%s", "2009/03/01 PM 02:05:09", "2009/03/01 02:05:09 PM"},
        {"%w %M %d %H:%i:%s TZR %Y", "Sun Mar 01 14:05:09 +0800 2009", "mar 01 14:05:09 2009"},
        {"%w, %d %M %Y %H:%i:%s TZR", "Sun, 01 Mar 2009 14:05:09 +0800", "01 mar 2009 14:05:09"},
        {"%w %M %d %Y %H:%i:%s GMTTZR", "Sun Mar 01 2009 14:05:09 GMT+0800", "mar 01 2009 14:05:09"},
        {"%Y-%m-%d %H:%i:%sTZR", "2009-03-01 14:05:09-05:00", "2009-03-01 14:05:09"},
        // no offset present: the seconds are not taken for one
        {"%Y-%m-%d %H:%i:%sTZR", "2009-03-01 14:05:09", "2009-03-01 14:05:09"},
        {"%Y-%m-%d %H:%i:%s.%fTZR", "2009-03-01 14:05:09.123456", "2009-03-01 14:05:09.123456"},
        {"ISODate", R"(ISODate("2012-12-19T06:01:17.171+0800"))", "2012-12-19T06:01:17.171"},
        {"ISODate", R"(ISODate("2012-12-19T06:01:17.171"))", "2012-12-19T06:01:17.171"},
        {"%w, %d %M %Y", "Sun, 01 Mar 2009", "01 mar 2009"},
        {"Excel DateTime", "43000.25", "2017-09-22 06:00:00"},
        // a TIME column takes a time alone
        {"", "23:59:59", "23:59:59"},
    };
    TFormatSettingsScope locale(PointLocale());
    TMysqlDateFormatParser parser;
    for (const auto& c : cases) {
        EXPECT_EQ(parser.ConvertValue(U(c.value), U(c.format)), U(c.expected))
            << c.format << " / " << c.value;
    }
}

// Local names must reach the database already in English: under the comma locale März becomes mar
// and Mai becomes may, and under the designator locale nachm. becomes PM.
TEST(DateFormatParser, LocalNamesAreTranslatedBeforeTheDatabaseReadsThem) {
    {
        TFormatSettingsScope locale(CommaLocale());
        TOracleDateFormatParser parser;
        EXPECT_EQ(parser.ConvertValue(U("01 März 2009"), QStringLiteral("DD MON YYYY")), U("01 mar 2009"));
        EXPECT_EQ(parser.ConvertValue(U("01 Mai 2009"), QStringLiteral("DD MON YYYY")), U("01 may 2009"));
    }
    {
        TFormatSettingsScope locale(LocalDesignatorLocale());
        TOracleDateFormatParser parser;
        EXPECT_EQ(
            parser.ConvertValue(U("03/01/2009 02:05:09 nachm."), QStringLiteral("MM/DD/YYYY HH:MI:SS AM")),
            U("03/01/2009 02:05:09 PM"));
    }
}

// SysDate in any letter case becomes the current time printed in the field's model. The patterns
// check the layout: FF6 prints six zeros, a quoted T comes out bare, and an empty format uses
// YYYY-MM-DD HH24:MI:SS.
TEST(DateFormatParser, OracleSysdateBecomesTheCurrentTimeInTheColumnFormat) {
    TOracleDateFormatParser parser;
    const struct {
        const char* format;
        const char* shape;
    } cases[] = {
        {"YYYY-MM-DD HH24:MI:SS", R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$)"},
        {"YYYY-MM-DD HH24:MI:SS.FF6", R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.000000$)"},
        {R"(YYYY-MM-DD"T"HH24:MI:SS)", R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}$)"},
        {"DD-MON-YY HH:MI AM", R"(^\d{2}-[A-Z]{3}-\d{2} \d{2}:\d{2} [AP]M$)"},
        {"", R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$)"},
    };
    for (const auto& c : cases) {
        const QString value = parser.ConvertValue(QStringLiteral("SysDate"), U(c.format));
        EXPECT_TRUE(QRegularExpression(U(c.shape)).match(value).hasMatch())
            << c.format << " -> " << value.toStdString();
    }
    // The value is read back and must lie within five seconds of now, leaving room for the time
    // between the two clock readings.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime got = QDateTime::fromString(
        parser.ConvertValue(QStringLiteral("sysdate"), QStringLiteral("YYYY-MM-DD HH24:MI:SS")),
        QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_LE(std::abs(got.secsTo(now)), 5);
}

// ParseDateTime reads the mask's groups into a UTC date-time. Two-digit years land in 2000-2099,
// 12 PM is noon and 12 AM is hour zero, and fractions are kept to milliseconds (.123456 gives 123
// ms, .12 gives 120). An unreadable value or an unknown mask yields 1900-01-01 00:00 instead of an
// error.
TEST(DateFormatParser, ParseDateTimeReadsTheMasksGroups) {
    const struct {
        const char* value;
        const char* mask;
        QDateTime expected;
    } cases[] = {
        {"19991231", "yyyymmdd", QDateTime(QDate(1999, 12, 31), QTime(0, 0), Qt::UTC)},
        {"20090301", "yyyymmdd", QDateTime(QDate(2009, 3, 1), QTime(0, 0), Qt::UTC)},
        // two-digit years are taken in the 2000s
        {"31/12/99", "dd/mm/yy", QDateTime(QDate(2099, 12, 31), QTime(0, 0), Qt::UTC)},
        {"12/31/99 11:30:00 PM", "mm/dd/yy hh:mi:ss AM",
         QDateTime(QDate(2099, 12, 31), QTime(23, 30), Qt::UTC)},
        {"12/31/99 12:30:00 PM", "mm/dd/yy hh:mi:ss AM",
         QDateTime(QDate(2099, 12, 31), QTime(12, 30), Qt::UTC)},
        {"12/31/99 12:30:00 AM", "mm/dd/yy hh:mi:ss AM",
         QDateTime(QDate(2099, 12, 31), QTime(0, 30), Qt::UTC)},
        {"2009-03-01 14:05:09", "yyyy-mm-dd hh24:mi:ss",
         QDateTime(QDate(2009, 3, 1), QTime(14, 5, 9), Qt::UTC)},
        // the database format of a mask finds the mask's pattern
        {"2009-03-01 14:05:09.123", "YYYY-MM-DD HH24:MI:SS.FF3",
         QDateTime(QDate(2009, 3, 1), QTime(14, 5, 9, 123), Qt::UTC)},
        {"2009-03-01 14:05:09.123456", "yyyy-mm-dd hh24:mi:ss.ffffff",
         QDateTime(QDate(2009, 3, 1), QTime(14, 5, 9, 123), Qt::UTC)},
        // two fraction digits are fractions, not a year
        {"2009-03-01 14:05:09.12", "yyyy-mm-dd hh24:mi:ss.ff",
         QDateTime(QDate(2009, 3, 1), QTime(14, 5, 9, 120), Qt::UTC)},
        {"01 Mar 2009", "dd mon yyyy", QDateTime(QDate(2009, 3, 1), QTime(0, 0), Qt::UTC)},
        // the offset's hour and minute do not replace the time's
        {"01/Mar/2009:14:05:09 +0800", "dd/mon/yyyy:hh24:mi:ss TZR",
         QDateTime(QDate(2009, 3, 1), QTime(14, 5, 9), Qt::UTC)},
        {R"(ISODate("2012-12-19T06:01:17.171Z"))", "ISODate",
         QDateTime(QDate(2012, 12, 19), QTime(6, 1, 17, 171), Qt::UTC)},
        {"43000.25", "Excel DateTime", QDateTime(QDate(2017, 9, 22), QTime(6, 0), Qt::UTC)},
        {"not a date", "yyyy-mm-dd", QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC)},
        {"2009-03-01", "no such mask", QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC)},
    };
    TFormatSettingsScope locale(PointLocale());
    TOracleDateFormatParser parser;
    for (const auto& c : cases) {
        EXPECT_EQ(parser.ParseDateTime(U(c.value), U(c.mask)), c.expected) << c.value << " / " << c.mask;
    }
}

// Unlike unreadable text, groups that read but name no real moment, such as 30 February or hour
// 24, raise.
TEST(DateFormatParser, ParseDateTimeRaisesForImpossibleComponents) {
    TOracleDateFormatParser parser;
    EXPECT_THROW(parser.ParseDateTime(U("2009-02-30"), U("yyyy-mm-dd")), Exception);
    EXPECT_THROW(parser.ParseDateTime(U("2009-03-01 24:00:00"), U("yyyy-mm-dd hh24:mi:ss")), Exception);
}

// German short names are matched under the comma locale, so März reads as March.
TEST(DateFormatParser, ParseDateTimeReadsGermanMonthNames) {
    TFormatSettingsScope locale(CommaLocale());
    TOracleDateFormatParser parser;
    EXPECT_EQ(parser.ParseDateTime(U("01 März 2009"), U("dd mon yyyy")),
              QDateTime(QDate(2009, 3, 1), QTime(0, 0), Qt::UTC));
}

// Serial 1 gives 1899-12-31, while a serial too large for a date raises with the input quoted in
// the message. try/catch is used because the message text is checked.
TEST(DateFormatParser, SpreadsheetSerialsOutOfRangeRaise) {
    EXPECT_EQ(SpreadsheetSerialToText(U("1")), U("1899-12-31"));
    try {
        SpreadsheetSerialToText(U("3000000"));
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), U("'3000000' is not a valid date and time"));
    }
}

} // namespace
