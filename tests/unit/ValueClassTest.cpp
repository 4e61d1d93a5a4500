/*
 * Tests of the text classifiers used for number columns. NumberSourceText maps null marks to a
 * null string and otherwise trims the text and takes what lies inside the parentheses.
 * IsIntegerText, IsNumberText and IsUnquotedNumber judge the form of a plain ASCII number.
 */
#include "format/UValueClass.h"

#include <gtest/gtest.h>

// What a number column's text is before its number format: null for the numeric null marks, else
// trimmed and cut to the parentheses.
TEST(ValueClass, NumberSourceTexts) {
    // A missing closing parenthesis still cuts at the opening one, so "(12" gives "12", and "()"
    // gives an empty but non-null string. "NA" and "nan" are not null marks and pass through
    // unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"", nullptr},    {" \t", nullptr}, {"-", nullptr},       {" -- ", nullptr},
        {"N/A", nullptr}, {"n/a", nullptr}, {"NA", "NA"},         {"nan", "nan"},
        {" 12 ", "12"},   {"12", "12"},     {"(1,234)", "1,234"}, {"x(5)y", "5"},
        {"(12", "12"},    {"()", ""},       {"-5", "-5"},         {"\r\n7\r\n", "7"},
    };
    for (const auto& [text, expected] : cases) {
        const QString source = NumberSourceText(QString::fromLatin1(text));
        if (expected == nullptr) {
            EXPECT_TRUE(source.isNull()) << text;
        } else {
            EXPECT_FALSE(source.isNull()) << text;
            EXPECT_EQ(source, QLatin1String(expected)) << text;
        }
    }
}

TEST(ValueClass, NumberTextForms) {
    struct Case {
        const char* text;
        bool integer, number;
    };
    const std::string digits65(65, '9');
    // A sign is allowed, and a point may have digits on one side only. An exponent needs digits
    // after the "e". A leading space is refused, so these tests do no trimming. A comma, "nan",
    // "inf" and non-ASCII digits are not numbers.
    const Case cases[] = {
        {"42", true, true},
        {"-7", true, true},
        {"+7", true, true},
        {"-12.50", false, true},
        {"5.", false, true},
        {".5", false, true},
        {"1e5", false, true},
        {"1.5E-3", false, true},
        {"1e", false, false},
        {"", false, false},
        {"-", false, false},
        {".", false, false},
        {"1.2.3", false, false},
        {"1,5", false, false},
        {" 1", false, false},
        {"nan", false, false},
        {"inf", false, false},
        {"\xd9\xa3", false, false}, // an Arabic-Indic digit: not for a statement
        {digits65.c_str(), true, true},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(IsIntegerText(text), c.integer) << c.text;
        EXPECT_EQ(IsNumberText(text), c.number) << c.text;
        EXPECT_EQ(IsUnquotedNumber(text), c.number) << c.text;
    }
    // 66 digits: a number, quoted in a statement
    for (const std::string& text : {digits65 + "9", digits65 + ".9", "-." + digits65 + "9e5"}) {
        EXPECT_TRUE(IsNumberText(QString::fromStdString(text))) << text;
        EXPECT_FALSE(IsUnquotedNumber(QString::fromStdString(text))) << text;
    }
    // An exponent does not count toward the digit limit: 65 digits followed by "e5" still go
    // unquoted.
    EXPECT_TRUE(IsUnquotedNumber(QString::fromStdString(digits65 + "e5")));
}
