/*
 * Tests TDateFormatDetector, an ordered table of 88 rows, and TOracleDateFormatParser, which
 * builds on it for columns of sample rows. Each row pairs a mask with a regex pattern and a list
 * of group patterns. Detect normalises the text and returns the mask of the first row that
 * matches, or "Cannot Detect". DetectColumnFormat turns a column's detected mask into an
 * Oracle-style format and falls back to GetDefaultDbFormat. DetectColumnMask returns the raw mask
 * instead.
 */
#include "LocaleSettings.h"
#include "format/UDateFormatDetector.h"
#include "format/UOracleDateFormatParser.h"

#include <gtest/gtest.h>

namespace {

struct DetectCase {
    const char* value;
    const char* mask;
};

// Row() is indexed from 0, so the 88 rows run from 0 to 87.
TEST(DateFormatDetector, TableHasEveryRowCompiledWithItsGroups) {
    TDateFormatDetector detector;
    ASSERT_EQ(detector.Count(), 88);
    EXPECT_EQ(detector.Row(0).Mask, QStringLiteral("dd/mon/yyyy:hh24:mi:ss TZR"));
    EXPECT_EQ(detector.Row(58).Mask, QStringLiteral("ISODate"));
    EXPECT_EQ(detector.Row(87).Mask, QStringLiteral("Excel DateTime"));
    QStringList patterns;
    for (int i = 0; i < detector.Count(); ++i) {
        const TDatePattern& row = detector.Row(i);
        EXPECT_TRUE(row.Regex.isValid())
            << row.Mask.toStdString() << ": " << row.Regex.errorString().toStdString();
        // The group list drives ParseDateTime: it must line up with the real capturing groups.
        EXPECT_EQ(row.GroupPatterns.size(), row.Regex.captureCount()) << row.Mask.toStdString();
        // Patterns are lower-cased before duplicates are removed, so two patterns that differ only
        // in case would bring the count below 88.
        patterns.append(row.Pattern.toLower());
    }
    patterns.removeDuplicates();
    EXPECT_EQ(patterns.size(), 88) << "patterns must be unique without regard to case";
}

TEST(DateFormatDetector, PatternsFollowTheRuleAndItsExceptions) {
    TDateFormatDetector detector;
    // Row numbers here count from 1, hence c.row - 1 below. Compact rows such as 14, 15, 21 and 37
    // require two-digit month and day fields, while separated rows allow one digit.
    const struct {
        int row;
        const char* pattern;
    } cases[] = {
        {1,
         R"(^([1|2][0-9]|3[0-1]|0?[0-9])/([^\d\s\-\\]*)/(\d{4}):(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)"},
        {11,
         R"(^([^\d\s\-\\]*)\s+([1|2][0-9]|3[0-1]|0?[0-9])\s+(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9]):(\d{3})([^\d\s]*)$)"},
        {22,
         R"(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d)$)"},
        {55, R"(^\w{3},\s+([1|2][0-9]|3[0-1]|0?[0-9])\s+([^\d\s\-\\]*)\s+(\d{4})$)"},
        {14, R"(^(19|20)(\d{2})(1[0-2]|0[0-9])([1|2][0-9]|3[0-1]|0[0-9])$)"},
        {15,
         R"(^(\d{4})(1[0-2]|0[0-9])([1|2][0-9]|3[0-1]|0[0-9])(2[0-4]|1[0-9]|0?[0-9])([0-5]?[0-9])(0?[0-9]|[1-5][0-9])$)"},
        {21,
         R"(^(\d{4})(1[0-2]|0[0-9])([1|2][0-9]|3[0-1]|0[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)"},
        {26,
         R"(^(\d{4}).(1[0-2]|0?[0-9]).([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{3})$)"},
        {37, R"(^(\d{2})(1[0-2]|0[0-9])([1|2][0-9]|3[0-1]|0[0-9])$)"},
        {38, R"(^(\d{4})(1[0-2]|0[0-9])$)"},
        {39, R"(^(\d{4})-(1[0-2]|0[0-9])$)"},
        {57,
         R"(^\w{3}\s+([^\d\s\-\\]*)\s+([1|2][0-9]|3[0-1]|0?[0-9])\s+(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+(GMT)[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)"},
        {59, R"(^ISODATE)"},
        {85,
         R"(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+(UTC)$)"},
        {86, R"(^0\.(\d*)$)"},
        {87, R"(^(\d{1,5})$)"},
        {88, R"(^(\d{1,5})\.(\d*)$)"},
    };
    for (const auto& c : cases) {
        // The comparison is on the exact pattern text, not on matching behaviour.
        EXPECT_EQ(detector.Row(c.row - 1).Pattern, QString::fromLatin1(c.pattern)) << "row " << c.row;
    }
}

TEST(DateFormatDetector, DetectsMasksInTableOrder) {
    // Rows are tried in table order and the first match wins, so the order of the table decides
    // ambiguous inputs such as "03/04/2009", "200901" and the dotted rows.
    const DetectCase cases[] = {
        {"2009-03-01 14:05:09", "yyyy-mm-dd hh24:mi:ss"},
        {"2009-03-01T14:05:09.123Z", "yyyy-mm-ddThh24:mi:ss.fffZ"},
        {"14:05:09", "hh24:mi:ss"},
        {"14:05", "Cannot Detect"},
        // month-first is tried before day-first
        {"03/04/2009", "mm/dd/yyyy"},
        {"23/04/2009", "dd/mm/yyyy"},
        {"23.04.2009.", "dd.mm.yyyy."},
        {"01.03.2009 14:05:09", "dd.mm.yyyy hh24:mi:ss"},
        // compact dates only for 19xx and 20xx
        {"19991231", "yyyymmdd"},
        {"21991231", "Cannot Detect"},
        {"20090301140509", "yyyymmddhh24miss"},
        // six digits are a compact two-digit-year date before a year and month
        {"200901", "yymmdd"},
        {"2009-03", "yyyy-mm"},
        {"25-12-45 10:30", "dd-mm-yy hh24:mi"},
        {"01 Mar 2009", "dd mon yyyy"},
        {"01 März 2009", "dd mon yyyy"},
        {"12/31/99 11:30:00 PM", "mm/dd/yy hh:mi:ss AM"},
        {"31/12/1999 11:30:00 PM", "dd/mm/yyyy hh:mi:ss AM"},
        // row 24 wins over row 26, whose date dots match any character
        {"2009-03-01 14:05:09.123", "yyyy-mm-dd hh24:mi:ss.fff"},
        {"2009/03/01 14:05:09.123", "yyyy.mm.dd hh24:mi:ss.fff"},
        {"2009-03-01 14:05:09.1234567", "yyyy-mm-dd hh24:mi:ss.fffffff"},
        {"2009-03-01 14:05:09.1234567 +08:00", "yyyy-mm-dd hh24:mi:ss.fffffff TZR"},
        {"Sun, 01 Mar 2009 14:05:09 +0800", "dy, dd mon yyyy hh24:mi:ss TZR"},
        {"Sun Mar 01 2009 14:05:09 GMT+0800", "dy mon dd yyyy hh24:mi:ss GMTTZR"},
        {"Sun Mar 01 14:05:09 +0800 2009", "dy mon dd hh24:mi:ss TZR yyyy"},
        {"2009-03-01 14:05:09 UTC", "yyyy-mm-dd hh24:mi:ss UTC"},
        {R"(ISODate("2012-12-19T06:01:17.171Z"))", "ISODate"},
        // bare numbers are spreadsheet serials
        {"43000", "Excel Date"},
        {"43000.5", "Excel DateTime"},
        {"0.25", "Excel Time"},
        // normalised: trimmed, upper-cased, quotes removed
        {"'2009-03-01'", "yyyy-mm-dd"},
        {"\"2009-03-01\"", "yyyy-mm-dd"},
        {"  2009-03-01t14:05:09  ", "yyyy-mm-ddThh24:mi:ss"},
        {"", "Cannot Detect"},
    };
    TDateFormatDetector detector;
    for (const auto& c : cases) {
        // Masks are compared exactly, including their case, such as "Cannot Detect".
        EXPECT_EQ(detector.Detect(QString::fromUtf8(c.value)), QString::fromLatin1(c.mask)) << c.value;
    }
}

TEST(DateFormatDetector, ColumnDetectionTakesTheLastUsableSample) {
    TFormatSettingsScope locale(PointLocale());
    TOracleDateFormatParser parser;
    const QString def = QStringLiteral("YYYY-MM-DD HH24:MI:SS");
    const struct {
        TSampleRows rows;
        int column;
        const char* format;
    } cases[] = {
        {{{"1", "2009-03-01"}, {"2", "N/A"}}, 1, "YYYY-MM-DD"},
        {{{"1", "03/04/2009"}, {"2", "23/04/2009"}}, 1, "DD/MM/YYYY"},
        {{{"1", ""}, {"2", "n/a"}}, 1, "YYYY-MM-DD HH24:MI:SS"},
        {{{"1", "2009-03-01"}, {"2", "14:05"}}, 1, "YYYY-MM-DD HH24:MI:SS"},
        {{{"1"}}, 1, "YYYY-MM-DD HH24:MI:SS"},
        {{}, 0, "YYYY-MM-DD HH24:MI:SS"},
        {{{"2009-03-01T14:05:09.123Z"}}, 0, R"(YYYY-MM-DD"T"HH24:MI:SS.FF3"Z")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parser.DetectColumnFormat(c.rows, c.column), QString::fromLatin1(c.format)) << c.format;
    }
    // The fallback used above is the value that GetDefaultDbFormat returns.
    EXPECT_EQ(parser.GetDefaultDbFormat(), def);
}

TEST(DateFormatDetector, ColumnMaskKeepsTheMaskAndDoesNotSkipNotAvailable) {
    TOracleDateFormatParser parser;
    // An empty sample is skipped here, but "N/A" is not, so the second case ends at "Cannot
    // Detect".
    EXPECT_EQ(parser.DetectColumnMask({{"2009-03-01"}, {""}}, 0), QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(parser.DetectColumnMask({{"2009-03-01"}, {"N/A"}}, 0), QStringLiteral("Cannot Detect"));
    // With no usable sample at all, the result is the upper-case "CANNOT DETECT", unlike the
    // detector's own "Cannot Detect".
    EXPECT_EQ(parser.DetectColumnMask({{""}}, 0), QStringLiteral("CANNOT DETECT"));
    EXPECT_EQ(parser.DetectColumnMask({}, 0), QStringLiteral("CANNOT DETECT"));
}

} // namespace
