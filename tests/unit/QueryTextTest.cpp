// What a query source may run: the provider's splitter cuts the text, then one statement that
// returns rows is accepted and anything else refused before it is sent.

#include "dac/mysql/UMysqlScriptSplitter.h"
#include "dac/oracle/UOracleScriptSplitter.h"
#include "read/UQueryText.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(QueryText, OneRowStatementIsAcceptedAnythingElseRefused) {
    const QString rule = "A query source must be one statement that returns rows";
    const struct {
        bool oracle;
        const char* sql;
        const char* problem; // empty: accepted
    } cases[] = {
        {false, "select 1", ""},
        {false, "  -- why\n/* note */ (SELECT a FROM t) union (select b from u);", ""},
        {false, "with x as (select 1 a) select a from x", ""},
        {false, "select ';' as a, \"x;y\", `c;d` from t # ; drop table t", ""},
        {false, "select 1; -- only a comment after it", ""},
        {true, "SELECT 'a;b' FROM dual", ""},
        {false, "insert into t values (1); select * from t",
         "; the query holds 2 statements: insert into t values (1); select * from t"},
        {false, "select * from t; drop table t",
         "; the query holds 2 statements: select * from t; drop table t"},
        {false, "DELIMITER //\nselect 1//\ndelete from t//",
         "; the query holds 2 statements: select 1; delete from t"},
        {true, "select * from t;\ndelete from t",
         "; the query holds 2 statements: select * from t; delete from t"},
        {false, "delete from t", " (SELECT or WITH); this one begins with \"delete\": delete from t"},
        {false, "/*!50000 delete from t */",
         " (SELECT or WITH); this one begins with \"/\": /*!50000 delete from t */"},
        {false, "call wipe()", " (SELECT or WITH); this one begins with \"call\": call wipe()"},
        {true, "begin delete from t; end;\n/",
         " (SELECT or WITH); this one begins with \"begin\": begin delete from t; end;"},
        {false, "-- nothing but a comment", "; the query holds no statement"},
    };
    for (const auto& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        const QStringList statements = c.oracle ? SplitOracleScript(sql) : SplitMysqlScript(sql);
        // An empty detail means the check must return an empty string. Otherwise the expected text
        // is the shared rule followed by the detail.
        const QString expected = *c.problem ? rule + QString::fromUtf8(c.problem) : QString();
        EXPECT_EQ(RowQueryProblem(statements), expected) << c.sql;
    }
}
