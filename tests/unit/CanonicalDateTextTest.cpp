/*
 * These tests pin the fast date reader to the general pattern parser. CanonicalDateMask accepts
 * only text in an exact layout and names the same mask that TDateFormatParser::DetectMask finds.
 * CanonicalDateValue must then give the same QDateTime the parser gives for that mask, in UTC.
 * Text outside the layouts gets an empty mask and is left to the parser, while text in the layout
 * with impossible field values keeps its mask but gives an invalid value.
 */
#include "format/UCanonicalDateText.h"
#include "format/UDateFormatParser.h"

#include <gtest/gtest.h>

namespace {

// The pattern parser's reading of a text in the mask it detects: what the fast path must equal.
QDateTime ParsedByDetectedMask(TDateFormatParser& parser, const QString& text) {
    return parser.ParseDateTime(text, parser.DetectMask(text));
}

TEST(CanonicalDateText, MaskIsTheDetectorsForExactLayoutsOnly) {
    struct Case {
        const char* text;
        const char* mask; // empty: the parser must read it
    };
    // Accepted: a four-digit year, two-digit month and day, then optionally one space, two-digit
    // hours, minutes and seconds and a fraction of 1, 2, 3, 6, 7 or 9 digits. A T, single digits,
    // extra or trailing spaces, slashes or digits of other scripts give an empty mask.
    const Case cases[] = {
        {"2024-02-29", "yyyy-mm-dd"},
        {"2024-02-29 23:59:59", "yyyy-mm-dd hh24:mi:ss"},
        {"2024-02-29 23:59:59.5", "yyyy-mm-dd hh24:mi:ss.f"},
        {"2024-02-29 23:59:59.05", "yyyy-mm-dd hh24:mi:ss.ff"},
        {"2024-02-29 23:59:59.005", "yyyy-mm-dd hh24:mi:ss.fff"},
        {"2024-02-29 23:59:59.000001", "yyyy-mm-dd hh24:mi:ss.ffffff"},
        {"2024-02-29 23:59:59.9999999", "yyyy-mm-dd hh24:mi:ss.fffffff"},
        {"2024-02-29 23:59:59.123456789", "yyyy-mm-dd hh24:mi:ss.fffffffff"},
        {"2024-02-29 23:59:59.1234", ""},       // no mask has four fraction digits
        {"2024-02-29 23:59:59.12345", ""},      // nor five
        {"2024-02-29 23:59:59.12345678", ""},   // nor eight
        {"2024-02-29 23:59:59.1234567890", ""}, // nor ten
        {"2024-02-29 23:59:59.", ""},
        {"2024-2-29", ""},
        {"2024-02-29 3:59:59", ""},
        {"2024-02-29T23:59:59", ""},
        {"2024-02-29  23:59:59", ""},
        {"2024/02/29", ""},
        {" 2024-02-29", ""},
        {"2024-02-29 ", ""},
        {"2024-02-29 23:59", ""},
        {"20240229", ""},
        {"-024-02-29", ""},
        {"2024-02-2x", ""},
        {"\u0662\u0660\u0662\u0664-02-29", ""}, // digits of another script
        {"", ""},
    };
    TDateFormatParser parser;
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QString mask = QString(CanonicalDateMask(text));
        EXPECT_EQ(mask, QLatin1String(c.mask)) << c.text;
        if (!mask.isEmpty()) {
            // The detector may answer in upper case, so its mask is compared lower-cased.
            EXPECT_EQ(parser.DetectMask(text).toLower(), mask) << c.text;
        }
    }
}

TEST(CanonicalDateText, ValueEqualsThePatternParsersOrIsLeftToIt) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"2024-02-29", true},
        {"0001-01-01", true},
        {"9999-12-31 23:59:59.999999", true},
        {"1900-01-01 00:00:00", true},
        {"1970-01-01 00:00:00.5", true},
        {"2024-03-31 02:30:00", true}, // inside a daylight-saving gap of many zones
        {"2024-06-15 12:34:56.07", true},
        {"2024-06-15 12:34:56.0071234", true},
        {"2024-06-15 12:34:56.999999999", true},
        {"2023-02-29", false},
        {"2024-00-10", false},
        {"2024-13-10", false},
        {"2024-04-31", false},
        {"2024-04-00", false},
        {"0000-00-00", false},
        {"0000-00-00 00:00:00", false},
        {"2024-04-30 24:00:00", false},
        {"2024-04-30 23:60:00", false},
        {"2024-04-30 23:59:60", false},
    };
    TDateFormatParser parser;
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // Impossible values still pass the layout check, so every case goes through the fast path.
        ASSERT_FALSE(CanonicalDateMask(text).isEmpty()) << c.text;
        const QDateTime fast = CanonicalDateValue(text);
        EXPECT_EQ(fast.isValid(), c.valid) << c.text;
        EXPECT_EQ(IsValidCanonicalDate(text), c.valid) << c.text;
        if (fast.isValid()) {
            EXPECT_EQ(fast, ParsedByDetectedMask(parser, text)) << c.text;
            // The value is in UTC, so a local daylight-saving gap such as 02:30 on 2024-03-31
            // stays valid.
            EXPECT_EQ(fast.timeSpec(), Qt::UTC) << c.text;
        }
    }
}

// Every day of years around the century turns and a leap year, each at a changing time of day.
TEST(CanonicalDateText, CalendarSweepEqualsThePatternParser) {
    TDateFormatParser parser;
    int checked = 0;
    for (const int year : {1, 4, 1600, 1899, 1900, 1969, 1970, 1999, 2000, 2024, 9999}) {
        for (QDate day(year, 1, 1); day.year() == year; day = day.addDays(1)) {
            const int n = day.dayOfYear();
            // The time follows the day number: day 60 gives 12:00:00.220.
            const QTime time(n % 24, (n * 7) % 60, (n * 13) % 60, (n * 37) % 1000);
            const QString date = day.toString(QStringLiteral("yyyy-MM-dd"));
            // The last text appends 123 to three millisecond digits, giving a six-digit fraction.
            const QString texts[] = {date, date + time.toString(QStringLiteral(" HH:mm:ss")),
                                     date + time.toString(QStringLiteral(" HH:mm:ss.z")),
                                     date + time.toString(QStringLiteral(" HH:mm:ss.zzz")) +
                                         QStringLiteral("123")};
            for (const QString& text : texts) {
                ASSERT_FALSE(CanonicalDateMask(text).isEmpty()) << text.toStdString();
                ASSERT_EQ(CanonicalDateValue(text), ParsedByDetectedMask(parser, text)) << text.toStdString();
                ++checked;
            }
        }
    }
    // Seven years of 365 days and four of 366 make 4019 days, times four texts gives 16076.
    EXPECT_GT(checked, 16000);
}

} // namespace
