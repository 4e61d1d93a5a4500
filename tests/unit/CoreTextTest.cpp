/*
 * Checks text helpers: splitting, cutting at a separator word, Boolean texts, and TStringList's
 * name=value lookup and its comma, delimited and line-based forms.
 */
#include "core/UStringList.h"
#include "core/UTextUtil.h"

#include <gtest/gtest.h>

TEST(SplitText, TrimsTheWholeTextButNotTheParts) {
    struct Case {
        QString text;
        QStringList parts;
    };
    // Empty or blank text gives one empty part, and a trailing separator gives a trailing empty
    // part.
    const Case cases[] = {
        {"", {""}},
        {"   ", {""}},
        {"a", {"a"}},
        {" a, b ,c ", {"a", " b ", "c"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitText(c.text, QLatin1Char(',')), c.parts) << qPrintable(c.text);
    }
}

TEST(TextBeforeAfter, SplitAtFirstOccurrenceOrGiveEmpty) {
    EXPECT_EQ(TextBefore("MyToOra", "To"), "My");
    EXPECT_EQ(TextAfter("MyToOra", "To"), "Ora");
    // Only the first occurrence splits, so the rest keeps any later separators.
    EXPECT_EQ(TextAfter("TableToTableToX", "To"), "TableToX");
    EXPECT_EQ(TextBefore("abc", "To"), "");
    EXPECT_EQ(TextAfter("abc", "To"), "");
}

TEST(BoolTexts, WriteMinusOneAndZeroReadLeniently) {
    EXPECT_EQ(BoolToText(true), "-1");
    EXPECT_EQ(BoolToText(false), "0");
    // Any non-zero number, True or yes counts as true, ignoring case and surrounding blanks; text
    // that is neither falls back to the given default.
    for (const char* t : {"-1", "1", "True", "yes", " 2 "}) {
        EXPECT_TRUE(TextToBool(t)) << t;
    }
    for (const char* t : {"0", "false", "No"}) {
        EXPECT_FALSE(TextToBool(t, true)) << t;
    }
    EXPECT_TRUE(TextToBool("junk", true));
    EXPECT_FALSE(TextToBool("", false));
}

TEST(StringList, NameValueSemantics) {
    TStringList list;
    list.Add("Plain");
    list.SetValues("Name", "a=b");
    list.SetValues("Other", "1");
    EXPECT_EQ(list.Values("NAME"), "a=b"); // first "=" separates, names ignore case
    EXPECT_EQ(list.Names(1), "Name");
    EXPECT_EQ(list.IndexOfName("other"), 2);
    list.SetValues("name", "c");
    // Setting an existing name rewrites the whole line, taking the casing of the name just given.
    EXPECT_EQ(list[1], "name=c");
    list.SetValues("NAME", ""); // empty removes
    EXPECT_EQ(list.Count(), 2);
    EXPECT_FALSE(list.HasName("name"));
    EXPECT_EQ(list.Values("Plain"), ""); // a line without "=" has no name
}

TEST(StringList, DelimitedTextRoundTripsAwkwardItems) {
    TStringList list(QStringList{"a", "b c", "say \"hi\"", "", "x,y"});
    const QString text = list.DelimitedText();
    // Items with a blank, quote or comma are quoted with inner quotes doubled, and an empty item
    // is nothing between two commas.
    EXPECT_EQ(text, "a,\"b c\",\"say \"\"hi\"\"\",,\"x,y\"");
    TStringList back;
    back.SetDelimitedText(text);
    EXPECT_EQ(back.Items(), list.Items());
}

TEST(StringList, CommaTextAlsoSplitsAtBlanksAndKeepsTrailingEmptyItem) {
    TStringList list;
    list.SetCommaText("a b,\"c d\",");
    // Blanks outside quotes also separate, and the final comma yields an empty last item.
    EXPECT_EQ(list.Items(), (QStringList{"a", "b", "c d", ""}));
}

TEST(StringList, TextJoinsWithCrLfAndSplitsAnyLineEnd) {
    TStringList list;
    list.SetText("a\r\nb\nc\rd");
    EXPECT_EQ(list.Items(), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(list.Text(), "a\r\nb\r\nc\r\nd\r\n");
}
