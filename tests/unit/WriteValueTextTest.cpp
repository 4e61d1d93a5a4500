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
    for (const char* text : {"", "-", "+", "12a", "1.5", "9223372036854775808", "--1"}) {
        EXPECT_THROW(IntegerOfNumberText(QString::fromLatin1(text)), std::exception) << text;
    }
}
