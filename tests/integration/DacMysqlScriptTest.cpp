/*
 * Integration tests for scripts, named parameters and metadata, run on the fixture's open
 * connection. Each test drops and recreates its own tables first so reruns start from a known
 * state. It then drives TUniScript, TUniQuery or TUniMetaData and checks the outcome by reading
 * rows back through Scalar or the returned rows. MetaDataKinds reuses one TUniMetaData object and
 * only changes its kind and restrictions between Open calls, so a restriction stays in force until
 * Clear removes it.
 */
#include "DacMysqlFixture.h"

#include "dac/UUniMetaData.h"
#include "dac/UUniScript.h"

// A script whose second of three statements fails: the first ran, the error is the server's, the third
// never runs. The error event decides: fail raises, continue goes on, abort stops quietly.
TEST_F(DacMysqlTest, ScriptErrorActions) {
    // One error action per case: what the handler hands back, whether Execute must then raise, and
    // the ids left in the table; e.g. eaContinue skips the failing insert but runs the third,
    // leaving "1,3".
    struct Case {
        TErrorAction action;
        bool raises;
        QString rows;
    };
    const Case cases[] = {
        {eaFail, true, "1"},
        {eaContinue, false, "1,3"},
        {eaAbort, false, "1"},
    };
    for (const Case& c : cases) {
        // Recreated per case so ids inserted under an earlier action cannot show up in this case's
        // GROUP_CONCAT.
        Exec("DROP TABLE IF EXISTS dac_script3");
        Exec("CREATE TABLE dac_script3 (id INT)");
        TUniScript script;
        script.Connection = &Connection;
        script.SQL = "INSERT INTO dac_script3 VALUES (1);\n"
                     "INSERT INTO dac_no_such_table VALUES (2);\n"
                     "INSERT INTO dac_script3 VALUES (3);\n";
        QStringList failed;
        // The handler receives the action preset to eaFail, checks the error is 1146, records the
        // statement and then overwrites the action with the case's choice.
        script.OnError = [&](const EUniError& error, const QString& statement, TErrorAction& action) {
            EXPECT_EQ(error.ErrorCode(), 1146);
            EXPECT_EQ(action, eaFail);
            failed << statement;
            action = c.action;
        };
        try {
            script.Execute();
            EXPECT_FALSE(c.raises) << c.action;
        } catch (const EUniError& e) {
            EXPECT_TRUE(c.raises) << c.action;
            EXPECT_EQ(e.ErrorCode(), 1146);
            // The raised error is the server's own, naming the table qualified by the current
            // database.
            EXPECT_EQ(e.Message(), "Table '" + Server.database + ".dac_no_such_table' doesn't exist");
        }
        // Called exactly once whatever the action, with the statement text stripped of its ";" and
        // newline.
        EXPECT_EQ(failed, QStringList{"INSERT INTO dac_no_such_table VALUES (2)"});
        // eaAbort leaves the same "1" as eaFail but returns normally instead of raising.
        EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(id ORDER BY id) FROM dac_script3"), c.rows) << c.action;
    }
}

// A DELIMITER script creating a procedure whose body holds ";", calling it, and leaving the last
// statement's rows in the data set.
TEST_F(DacMysqlTest, DelimiterScriptWithProcedureBody) {
    TUniQuery result;
    TUniScript script;
    script.Connection = &Connection;
    // The rows of the script's last row-returning statement end up in this data set, opened at its
    // first row.
    script.DataSet = &result;
    // After DELIMITER $$ the statement ends only at "$$", so the semicolons inside the procedure
    // body and inside the 'semi;colon' literal do not split it; "DELIMITER ;" restores the normal
    // terminator.
    script.SQL = "DROP TABLE IF EXISTS dac_proc_rows;\n"
                 "CREATE TABLE dac_proc_rows (n INT, label VARCHAR(20));\n"
                 "DROP PROCEDURE IF EXISTS dac_fill;\n"
                 "DELIMITER $$\n"
                 "CREATE PROCEDURE dac_fill(IN how_many INT)\n"
                 "BEGIN\n"
                 "  DECLARE i INT DEFAULT 0;\n"
                 "  WHILE i < how_many DO\n"
                 "    INSERT INTO dac_proc_rows VALUES (i, 'semi;colon');\n"
                 "    SET i = i + 1;\n"
                 "  END WHILE;\n"
                 "  SELECT COUNT(*) FROM dac_proc_rows;\n"
                 "END$$\n"
                 "DELIMITER ;\n"
                 "CALL dac_fill(5);\n"
                 "SELECT n, label FROM dac_proc_rows ORDER BY n;\n";
    // Six statements: two DROPs, CREATE TABLE, CREATE PROCEDURE, CALL and SELECT; the DELIMITER
    // lines are not counted as statements.
    EXPECT_EQ(script.Statements().size(), 6);
    std::vector<qint64> affected;
    // Fires once per executed statement, so six calls prove no statement was skipped or split.
    script.AfterExecute = [&](const QString&, qint64 rows) { affected.push_back(rows); };
    script.Execute();
    EXPECT_EQ(affected.size(), 6u);
    ASSERT_TRUE(result.Active());
    QStringList rows;
    for (; !result.Eof(); result.Next()) {
        rows << result.Fields(0)->AsString() + "=" + result.FieldByName("label")->AsString();
    }
    EXPECT_EQ(rows.join(' '), "0=semi;colon 1=semi;colon 2=semi;colon 3=semi;colon 4=semi;colon");
    // The CALL yields more than one result; had any been left unread, this next query on the same
    // connection would fail.
    EXPECT_EQ(Scalar("SELECT 1"), "1"); // the CALL's extra results were all read
}

// Parameters by name: a repeated name binds every occurrence; values keep their types.
TEST_F(DacMysqlTest, NamedParametersWithRepeatedNames) {
    TUniQuery query;
    query.Connection = &Connection;
    // Eight markers but six parameters: :a occurs twice and binds once, and ':a' inside quotes is
    // a string literal, not a marker.
    query.SetSQL(
        "SELECT :a + 0 AS x, :b AS y, :a * 2 AS z, :when AS w, :flag AS f, HEX(:raw) AS r, :none AS n, "
        "':a' AS literal");
    ASSERT_EQ(query.ParamCount(), 6);
    // "A" finds the parameter declared as :a, so the name lookup ignores case.
    query.ParamByName("A")->SetAsInteger(21);
    query.ParamByName("b")->SetAsWideString("Grüße 😀 ' \\");
    // 250 ms reads back as ".250000", with six fractional digits.
    query.ParamByName("when")->SetAsDateTime(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58, 250)));
    query.ParamByName("flag")->SetAsBoolean(true);
    // Length given explicitly because the data starts with a NUL byte; HEX then returns "00FF".
    query.ParamByName("raw")->SetAsBytes(QByteArray("\x00\xFF", 2));
    query.Open();
    EXPECT_EQ(query.FieldByName("x")->AsString(), "21");
    EXPECT_EQ(query.FieldByName("y")->AsString(), "Grüße 😀 ' \\");
    EXPECT_EQ(query.FieldByName("z")->AsString(), "42");
    EXPECT_EQ(query.FieldByName("w")->AsString(), "2023-12-31 23:59:58.250000");
    EXPECT_EQ(query.FieldByName("f")->AsString(), "1");
    EXPECT_EQ(query.FieldByName("r")->AsString(), "00FF");
    // :none is never assigned, so it binds as NULL.
    EXPECT_TRUE(query.FieldByName("n")->IsNull());
    EXPECT_EQ(query.FieldByName("literal")->AsString(), ":a");

    Exec("DROP TABLE IF EXISTS dac_named");
    Exec("CREATE TABLE dac_named (id INT, a VARCHAR(10), b VARCHAR(10))");
    Exec("INSERT INTO dac_named VALUES (1, 'x', 'y'), (2, 'x', 'y')");
    // :v occurs twice, so one assignment fills both columns.
    query.SetSQL("UPDATE dac_named SET a = :v, b = :v WHERE id = :id");
    // Prepared once, then executed once per id with fresh values.
    query.Prepare();
    for (const int id : {1, 2}) {
        query.ParamByName("v")->SetAsString(QStringLiteral("v%1").arg(id));
        query.ParamByName("id")->SetAsInteger(id);
        query.Execute();
        EXPECT_EQ(query.RowsAffected(), 1);
    }
    // Found rows, not changed rows: rewriting the same values still counts the row.
    query.Execute();
    EXPECT_EQ(query.RowsAffected(), 1);
    EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(a, b ORDER BY id) FROM dac_named"), "v1v1,v2v2");
}

namespace {

// Collects one column's values as text in row order, so the joined comparisons below also check
// the order of the rows.
QStringList Column(const TVirtualTable& rows, const QString& name) {
    QStringList values;
    for (int i = 0; i < rows.RecordCount(); ++i) {
        values << rows.AsString(i, name);
    }
    return values;
}

} // namespace

TEST_F(DacMysqlTest, MetaDataKinds) {
    Exec("DROP VIEW IF EXISTS dac_meta_v");
    Exec("DROP TABLE IF EXISTS dac_meta_t");
    // Three indexes on purpose: a primary key, a two-column unique key and a descending key,
    // giving IndexColumns both a multi-column case and a DESC case.
    Exec("CREATE TABLE dac_meta_t (id INT NOT NULL PRIMARY KEY, code VARCHAR(20) NOT NULL DEFAULT 'x',"
         " amount DECIMAL(10,2), UNIQUE KEY uk_code (code, amount), KEY ix_amount (amount DESC))");
    Exec("CREATE VIEW dac_meta_v AS SELECT id FROM dac_meta_t");

    TUniMetaData meta;
    meta.Connection = &Connection;
    // TABLE_TYPE "BASE TABLE" keeps the view out of the result.
    meta.MetaDataKind = "Tables";
    meta.Restrictions.SetValues("TABLE_SCHEMA", Server.database);
    meta.Restrictions.SetValues("TABLE_TYPE", "BASE TABLE");
    meta.Open();
    ASSERT_EQ(meta.Rows().FieldCount(), 4);
    EXPECT_EQ(meta.Rows().Field(3).Name, "TABLE_TYPE");
    EXPECT_TRUE(Column(meta.Rows(), "TABLE_NAME").contains("dac_meta_t"));
    EXPECT_FALSE(Column(meta.Rows(), "TABLE_NAME").contains("dac_meta_v"));
    // Without Clear the earlier TABLE_SCHEMA and BASE TABLE filters would still apply alongside
    // the new ones.
    meta.Restrictions.Clear();
    meta.Restrictions.SetValues("TABLE_CATALOG", Server.database); // MySQL's databases are schemas
    meta.Restrictions.SetValues("TABLE_TYPE", "VIEW");
    meta.Open();
    EXPECT_EQ(Column(meta.Rows(), "TABLE_NAME"), QStringList{"dac_meta_v"});
    EXPECT_EQ(Column(meta.Rows(), "TABLE_SCHEMA"), QStringList{Server.database});

    meta.MetaDataKind = "Columns";
    meta.Restrictions.Clear();
    meta.Restrictions.SetValues("TABLE_NAME", "dac_meta_t"); // the current database by default
    meta.Open();
    QStringList names;
    for (int i = 0; i < meta.Rows().FieldCount(); ++i) {
        names << meta.Rows().Field(i).Name;
    }
    EXPECT_EQ(names.join(','),
              "TABLE_CATALOG,TABLE_SCHEMA,TABLE_NAME,COLUMN_NAME,POSITION,DATA_TYPE,DATA_LENGTH,"
              "DATA_PRECISION,DATA_SCALE,NULLABLE,DEFAULT_VALUE");
    EXPECT_EQ(Column(meta.Rows(), "COLUMN_NAME").join(','), "id,code,amount");
    EXPECT_EQ(Column(meta.Rows(), "POSITION").join(','), "1,2,3");
    EXPECT_EQ(Column(meta.Rows(), "DATA_TYPE").join(','), "int,varchar,decimal");
    // DATA_LENGTH is filled only for varchar, and DATA_PRECISION only for the numeric columns.
    EXPECT_EQ(Column(meta.Rows(), "DATA_LENGTH").join(','), ",20,");
    EXPECT_EQ(Column(meta.Rows(), "DATA_PRECISION").join(','), "10,,10");
    EXPECT_EQ(Column(meta.Rows(), "DATA_SCALE").join(','), "0,,2");
    EXPECT_EQ(Column(meta.Rows(), "NULLABLE").join(','), "0,0,1");
    EXPECT_EQ(meta.Rows().AsString(1, "DEFAULT_VALUE"), "'x'");

    meta.MetaDataKind = "Indexes";
    // Still restricted to TABLE_NAME dac_meta_t from the Columns query; the rows arrive as
    // ix_amount, PRIMARY, uk_code.
    meta.Open();
    EXPECT_EQ(Column(meta.Rows(), "INDEX_NAME").join(','), "ix_amount,PRIMARY,uk_code");
    EXPECT_EQ(Column(meta.Rows(), "UNIQUE").join(','), "0,1,1");
    EXPECT_EQ(meta.Rows().FieldCount(), 7);

    meta.MetaDataKind = "IndexColumns";
    // Added to the TABLE_NAME restriction that is still set; the later SetValues on the same name
    // replaces the value rather than adding a second one.
    meta.Restrictions.SetValues("INDEX_NAME", "uk_code");
    meta.Open();
    EXPECT_EQ(Column(meta.Rows(), "COLUMN_NAME").join(','), "code,amount");
    EXPECT_EQ(Column(meta.Rows(), "COLUMN_POSITION").join(','), "1,2");
    meta.Restrictions.SetValues("INDEX_NAME", "ix_amount");
    meta.Open();
    EXPECT_EQ(Column(meta.Rows(), "SORT_ORDER").join(','), "DESC");

    meta.MetaDataKind = "Procedures";
    // This provider has no Procedures kind, so Open raises EUniError.
    EXPECT_THROW(meta.Open(), EUniError);
}
