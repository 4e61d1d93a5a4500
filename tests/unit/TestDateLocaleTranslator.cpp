/*
 * Tests for TDateLocaleTranslator, which finds the active locale's short month names and AM/PM
 * designators in text and turns them into English abbreviations, month numbers, or AM and PM; each
 * test sets its locale before building the translator.
 */
#include "LocaleSettings.h"
#include "format/UDateLocaleTranslator.h"

#include <gtest/gtest.h>

namespace {

TEST(DateLocaleTranslator, GermanMonthNamesBecomeEnglishAbbreviations) {
    TFormatSettingsScope locale(CommaLocale());
    TDateLocaleTranslator t;
    EXPECT_TRUE(t.HasLocalMonth(QStringLiteral("01 März 2009")));
    EXPECT_FALSE(t.HasLocalMonth(QStringLiteral("01 MÄRZ 2009"))); // exact case
    EXPECT_EQ(t.TranslateMonths(QStringLiteral("01 März 2009")), QStringLiteral("01 mar 2009"));
    EXPECT_EQ(t.TranslateMonths(QStringLiteral("Mai-Dez.")), QStringLiteral("may-dec"));
    // MonthsToNumbers accepts English names too and writes no leading zero, so OCT gives 10 and
    // März gives 3.
    EXPECT_EQ(t.MonthsToNumbers(QStringLiteral("März")), QStringLiteral("3"));
    EXPECT_EQ(t.MonthsToNumbers(QStringLiteral("OCT")), QStringLiteral("10"));
}

TEST(DateLocaleTranslator, LocalDesignatorsBecomeAmPm) {
    TFormatSettingsScope locale(LocalDesignatorLocale());
    TDateLocaleTranslator t;
    EXPECT_TRUE(t.HasLocalAmPm(QStringLiteral("02:05 nachm.")));
    EXPECT_FALSE(t.HasLocalAmPm(QStringLiteral("02:05 PM")));
    EXPECT_EQ(t.TranslateAmPm(QStringLiteral("02:05 nachm.")), QStringLiteral("02:05 PM"));
    EXPECT_EQ(t.TranslateAmPm(QStringLiteral("vorm. 02:05")), QStringLiteral("AM 02:05"));
}

// An empty name would be found in any text, so cleared designators and month names must match
// nothing and leave text unchanged.
TEST(DateLocaleTranslator, EmptyLocalNamesNeverMatch) {
    TFormatSettings s = PointLocale();
    s.TimeAMString.clear();
    s.TimePMString.clear();
    s.ShortMonthNames = QStringList(12, QString());
    TFormatSettingsScope locale(s);
    TDateLocaleTranslator t;
    EXPECT_FALSE(t.HasLocalAmPm(QStringLiteral("10:00")));
    EXPECT_FALSE(t.HasLocalMonth(QStringLiteral("01 Mar 2009")));
    EXPECT_EQ(t.TranslateMonths(QStringLiteral("01 Mar 2009")), QStringLiteral("01 Mar 2009"));
}

} // namespace
