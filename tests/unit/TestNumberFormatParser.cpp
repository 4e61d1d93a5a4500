/*
 * Tests for TNumberFormatParser, which detects the notation of a number text and normalizes it
 * either for the database session (DB) or for a SQL literal (SQL). ExpectCases runs Detect on each
 * text and feeds the detected format to both targets. The same kinds of texts run under a point
 * locale and a comma locale. DB output follows the locale's decimal separator, while the SQL
 * output in these rows uses a point.
 */
#include "LocaleSettings.h"
#include "core/UException.h"
#include "format/UNumberFormatParser.h"

#include <gtest/gtest.h>

namespace {

// One row: the input, the format Detect must return, and its DB and SQL normalizations.
struct NumberCase {
    const char* text;
    TNumberFormat format;
    const char* db;
    const char* sql;
};

void ExpectCases(const TNumberFormatParser& parser, std::initializer_list<NumberCase> cases) {
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const TNumberFormat format = parser.Detect(text);
        // Formats are compared through NumberFormatName so a mismatch prints names, not enum
        // numbers.
        EXPECT_EQ(NumberFormatName(format), NumberFormatName(c.format)) << c.text;
        EXPECT_EQ(parser.Normalize(text, format, QStringLiteral("DB")), QString::fromUtf8(c.db)) << c.text;
        EXPECT_EQ(parser.Normalize(text, format, QStringLiteral("SQL")), QString::fromUtf8(c.sql)) << c.text;
    }
}

// A trailing minus moves to the front (12,5- gives -12.5), and lower-case ff stays text while FF
// is hex 255. Currency prefixes and the NumberInt and NumberLong wrappers are stripped. yes, TRUE
// and 是 give 1, while n and 否 give 0, and surrounding quotes and spaces are dropped.
TEST(NumberFormatParser, EveryFormatOnAPointLocale) {
    TFormatSettingsScope locale(PointLocale());
    TNumberFormatParser parser;
    // The rows below depend on the parser having taken the point from the locale.
    ASSERT_EQ(parser.DecimalSeparator, QLatin1Char('.'));
    ExpectCases(parser, {
                            {"1.234,56", nfNethedland, "1234.56", "1234.56"},
                            {"12,5-", nfNethedland, "-12.5", "-12.5"},
                            {"0,125", nfNethedland, "0.125", "0.125"},
                            {"1,234", nfNormal, "1234", "1234"},
                            {"7,654,321", nfNormal, "7654321", "7654321"},
                            {"12,", nfNormal, "12", "12"},
                            {"123", nfNormal, "123", "123"},
                            {"1.5", nfNormal, "1.5", "1.5"},
                            {"ff", nfNormal, "ff", "ff"},
                            {"FF", nfHex, "255", "255"},
                            {"7FFFFFFFFFFFFFFF", nfHex, "9223372036854775807", "9223372036854775807"},
                            {"$1200.50", nfDollar, "1200.50", "1200.50"},
                            {"US$15", nfDollar, "15", "15"},
                            // the comma test comes first
                            {"$1,200.50", nfNethedland, "$1.20050", "$1.20050"},
                            {"NumberInt(42)", nfNumberInt, "42", "42"},
                            {"NumberLong(987654321098)", nfNumberLong, "987654321098", "987654321098"},
                            {"yes", nfBoolean, "1", "1"},
                            {" TRUE ", nfBoolean, "1", "1"},
                            {"n", nfBoolean, "0", "0"},
                            {"是", nfBoolean, "1", "1"},
                            {"否", nfBoolean, "0", "0"},
                            {"'12.5'", nfNormal, "12.5", "12.5"},
                            {"\" 7 \"", nfNormal, "7", "7"},
                        });
}

// With a decimal comma, 1,234 is Nethedland rather than plain, and the DB text keeps the locale's
// own notation unchanged, 12,5- included.
TEST(NumberFormatParser, EveryFormatOnACommaLocale) {
    TFormatSettingsScope locale(CommaLocale());
    TNumberFormatParser parser;
    ASSERT_EQ(parser.DecimalSeparator, QLatin1Char(','));
    ExpectCases(parser, {
                            // the locale reads its own decimal comma; SQL needs a point
                            {"1,234", nfNethedland, "1,234", "1.234"},
                            {"1.234,56", nfNethedland, "1.234,56", "1234.56"},
                            {"12,5-", nfNethedland, "12,5-", "-12.5"},
                            {"1.5", nfNormal, "1,5", "1.5"},
                            {"7,654,321", nfNormal, "7,654,321", "7654321"},
                            {"FF", nfHex, "255", "255"},
                            {"$1200.50", nfDollar, "1200.50", "1200.50"},
                            {"NumberLong(5)", nfNumberLong, "5", "5"},
                            {"no", nfBoolean, "0", "0"},
                        });
}

// Normalize follows the format it is given: with the column fixed to Nethedland by 1,5, a later
// 1,234 becomes 1.234, not 1234.
TEST(NumberFormatParser, ColumnKeepsTheFormatOfItsFirstValue) {
    TFormatSettingsScope locale(PointLocale());
    TNumberFormatParser parser;
    const TNumberFormat format = parser.Detect(QStringLiteral("1,5"));
    ASSERT_EQ(format, nfNethedland);
    EXPECT_EQ(parser.Normalize(QStringLiteral("1,234"), format, QStringLiteral("SQL")),
              QStringLiteral("1.234"));
    // later values without the wrapper are kept, not emptied
    EXPECT_EQ(parser.Normalize(QStringLiteral("17"), nfNumberLong, QStringLiteral("SQL")),
              QStringLiteral("17"));
    EXPECT_EQ(parser.Normalize(QStringLiteral("17"), nfDollar, QStringLiteral("SQL")), QStringLiteral("17"));
}

// Seventeen hex digits do not fit in 64 bits; Detect still reports hex, and only Normalize raises,
// quoting the text.
TEST(NumberFormatParser, HexBeyondSixtyFourBitsRaises) {
    TNumberFormatParser parser;
    const QString text = QStringLiteral("FFFFFFFFFFFFFFFFF");
    ASSERT_EQ(parser.Detect(text), nfHex);
    try {
        parser.Normalize(text, nfHex, QStringLiteral("SQL"));
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'FFFFFFFFFFFFFFFFF' is not a valid integer value"));
    }
}

} // namespace
