/*
 * Tests of the number-text helpers used when writing values. IntegerOfNumberText reads a whole
 * number into a qint64, and SignificantDigits counts the digits that carry value. ExactNumberText
 * returns the text unchanged, or throws when it has more significant digits than the destination's
 * limit.
 */
#include "write/UDBWriteExecutor.h"

#include <gtest/gtest.h>

TEST(WriteValueText, IntegerTextsReadAsTheirNumberOrRefused) {
    struct Case {
        const char* text;
        qint64 value;
    };
    const Case numbers[] = {{"42", 42},
                            {"-7", -7},
                            {"+5", 5},
                            {"007", 7},
                            {" 12 ", 12},
                            {"999999999999999999", 999999999999999999LL},
                            {"9223372036854775807", 9223372036854775807LL},
                            {"-9223372036854775808", std::numeric_limits<qint64>::min()}};
    for (const Case& c : numbers) {
        EXPECT_EQ(IntegerOfNumberText(QString::fromLatin1(c.text)), c.value) << c.text;
    }
    // Empty text, a lone sign, stray characters, a fraction, a doubled sign and one past the
    // qint64 maximum all throw.
    for (const char* text : {"", "-", "+", "12a", "1.5", "9223372036854775808", "--1"}) {
        EXPECT_THROW(IntegerOfNumberText(QString::fromLatin1(text)), std::exception) << text;
    }
}

TEST(WriteValueText, ExactNumbersBeyondTheDestinationsDigitsAreRefused) {
    struct Case {
        const char* text;
        int digits;
    };
    // Leading and trailing zeros do not count: "-000123.4500" keeps only 12345, which is 5 digits.
    // Zero has none. For "1.25E+100" only the 3 mantissa digits count.
    const Case cases[] = {{"0", 0},         {"-000123.4500", 5},
                          {"0.000001", 1},  {"1000000000000000000000000000000000000000000", 1},
                          {"1.25E+100", 3}, {"123456789012345678901234567890.123456789", 39}};
    for (const Case& c : cases) {
        EXPECT_EQ(SignificantDigits(QString::fromLatin1(c.text)), c.digits) << c.text;
    }
    const QString kept = QStringLiteral("-12345678901234567890123456789012345.678"); // 38 digits
    EXPECT_EQ(ExactNumberText(kept, 38), kept);
    const QString tooLong = QStringLiteral("12345678901234567890123456789012345.6789"); // 39 digits
    EXPECT_THROW(ExactNumberText(tooLong, 38), std::exception);
    EXPECT_EQ(ExactNumberText(tooLong), tooLong); // no limit: a destination that keeps them all
}
