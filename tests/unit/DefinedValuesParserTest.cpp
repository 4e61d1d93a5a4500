// Value substitution of the SQL window: DEFINE lines, &&name replacement, macros outside quoted texts,
// and the query-or-script decision of the runner.
#include "logon/UCachedUpdates.h"
#include "logon/UDefinedValuesParser.h"
#include "logon/USqlRunner.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using P = TDefinedValuesParser;

TEST(DefinedValuesParserTest, DefinesAreReadFromEveryLineWithBlanksAroundTheEqualSignAndQuotes) {
    const QString text = "DEFINE n = 5\r\nselect 1;\nDEFINE  a  =  x b=\"two words\" c=\"say \"\"hi\"\"\"\n"
                         "-- define lower=ignored\n";
    const P::TValues expected = {{"n", "5"}, {"a", "x"}, {"b", "two words"}, {"c", "say \"hi\""}};
    EXPECT_EQ(P::Defines(text), expected);
}

TEST(DefinedValuesParserTest, DefinedNamesAreReplacedAndTheRestAreMacros) {
    const QString text = "DEFINE n = 5\nselect * from t where a = &&n and b = &&m and c = &x and d = 'AT&T'";
    const QString substituted = P::ApplyDefines(text, P::Defines(text));
    EXPECT_EQ(substituted, "DEFINE n = 5\nselect * from t where a = 5 and b = &&m and c = &x and d = 'AT&T'");
    const QString run = P::WithoutDefineLines(substituted);
    EXPECT_EQ(run, "select * from t where a = 5 and b = &&m and c = &x and d = 'AT&T'");
    EXPECT_EQ(P::Macros(run), (QStringList{"m", "x"}));
    EXPECT_EQ(P::ApplyMacros(run, {{"x", "7"}}),
              "select * from t where a = 5 and b =  and c = 7 and d = 'AT&T'");
    // Without defines the text stays as it is.
    EXPECT_EQ(P::ApplyDefines("select &&n", {}), "select &&n");
}

TEST(DefinedValuesParserTest, OnlySelectAndPragmaTextsAreQueriesAndSomeCannotBeCounted) {
    const struct {
        const char* text;
        bool query;
        bool count;
    } cases[] = {
        {"  SELECT * from t", true, true},         {"\n\tselect 1", true, true},
        {"pragma table_info(t)", true, false},     {"select * from t pivot (x)", true, false},
        {"update t set a = 1", false, true},       {"with q as (select 1) select * from q", false, true},
        {"-- note\n/* a */ select 1", true, true}, {"# note", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TSqlRunner::IsQueryText(c.text), c.query) << c.text;
        EXPECT_EQ(TSqlRunner::CountAllowed(c.text), c.count) << c.text;
    }
}

TEST(DefinedValuesParserTest, OnlyASelectFromOneTableNamesATableToEdit) {
    const struct {
        const char* sql;
        const char* table;
    } cases[] = {
        {"select * from t", "t"},
        {"SELECT a, b FROM `db`.`t` WHERE a > 1 ORDER BY a;", "db.t"},
        {"select *\nfrom t\nlimit 5", "t"},
        {"-- note\n/* more */ select id\nfrom t\norder by id;\n", "t"},
        {"select * from t, u", ""},
        {"select * from t join u on t.a = u.a", ""},
        {"select * from (select 1) x", ""},
        {"select * from t where a in (select a from u)", ""},
        {"select 1", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TCachedUpdates::TableOf(c.sql), c.table) << c.sql;
    }
}
