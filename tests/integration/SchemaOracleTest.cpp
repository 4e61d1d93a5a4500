/*
 * Drives the Oracle dictionary, table creator and creation command against a scripted fake Oracle
 * client. The tests check what these parse from canned result sets and which statements reach the
 * client, in what order. DictionaryScript gives the fake one canned answer per statement, chosen
 * by a piece of text the statement contains. Each test scripts the fake, connects, and clears the
 * log before the calls it checks, so only their statements are compared. Logged rebuilds the
 * fake's log lines from statement texts, and the MySQL fixture serves as the source for the
 * mapping tests.
 */
#include "OracleFixture.h"
#include "core/UException.h"
#include "integration/SchemaFixture.h"
#include "logon/UDBObjectFactory.h"
#include "logon/UUniSqlExecutor.h"
#include "logon/oracle/UOracleDBDictionary.h"
#include "model/UTableInfo.h"
#include "statements/UCreateDestTableCommand.h"
#include "statements/UTableInfoMapper.h"
#include "statements/oracle/UOracleTableCreator.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"

namespace {
// The fake's log form of a statement: control characters escaped.
QString Logged(QString sql) {
    // Backslashes are doubled before line breaks are written as \r and \n, so the backslashes that
    // step adds are not doubled again. A statement with a line feed between a and b is logged as
    // "prepare a\nb" with a literal backslash.
    return "prepare " + sql.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n");
}

// Applies Logged to each statement in order, for comparison with the whole Log("prepare") list.
QStringList Logged(const QStringList& statements) {
    QStringList lines;
    for (const QString& sql : statements) {
        lines.append(Logged(sql));
    }
    return lines;
}

// Each entry's match text picks the statement it answers; NUMBER values are given as text and null
// stands for a database NULL. The NAME and CREATED defaults end in a blank and a line feed, and
// UQ_NAME_CREATED has one row per column. The current-schema answer is padded with blanks, so the
// tests can check how each of these is carried through.
const QByteArray DictionaryScript = R"json({"statements": [
  {"match": "SELECT COLUMN_NAME,DATA_TYPE,CHAR_LENGTH", "columns": [
     {"name": "COLUMN_NAME", "type": "VARCHAR2", "size": 128}, {"name": "DATA_TYPE", "type": "VARCHAR2", "size": 128},
     {"name": "CHAR_LENGTH", "type": "NUMBER"}, {"name": "DATA_PRECISION", "type": "NUMBER"},
     {"name": "DATA_SCALE", "type": "NUMBER"}, {"name": "NULLABLE", "type": "VARCHAR2", "size": 1},
     {"name": "DATA_DEFAULT", "type": "VARCHAR2", "size": 4000}],
   "rows": [["ID", "NUMBER", "0", "10", "0", "N", null],
            ["AMOUNT", "NUMBER", "0", null, null, "Y", null],
            ["NAME", "NVARCHAR2", "50", null, null, "N", "'x' "],
            ["CREATED", "DATE", "0", null, null, "Y", "sysdate\n"],
            ["NOTE", "CLOB", "0", null, null, "Y", null],
            ["TS", "TIMESTAMP(6)", "0", null, "6", "Y", null]]
},
  {"match": "SELECT COLUMN_NAME,DATA_TYPE FROM ALL_TAB_COLUMNS", "columns": [
     {"name": "COLUMN_NAME", "type": "VARCHAR2", "size": 128}, {"name": "DATA_TYPE", "type": "VARCHAR2", "size": 128}],
   "rows": [["ID", "NUMBER"], ["NAME", "NVARCHAR2"], ["TS", "TIMESTAMP(6)"]]},
  {"match": "FROM user_ind_columns c, user_indexes i", "columns": [
     {"name": "COLUMN_NAME", "type": "VARCHAR2", "size": 128}, {"name": "INDEX_NAME", "type": "VARCHAR2", "size": 128},
     {"name": "UNIQUENESS", "type": "VARCHAR2", "size": 9}],
   "rows": [["ID", "PK_T", "UNIQUE"], ["NAME", "IX_NAME", "NONUNIQUE"],
            ["NAME", "UQ_NAME_CREATED", "UNIQUE"], ["CREATED", "UQ_NAME_CREATED", "UNIQUE"]]},
  {"match": "FROM all_constraints cons, all_cons_columns cols", "columns": [
     {"name": "COLUMN_NAME", "type": "VARCHAR2", "size": 128}],
   "rows": [["ID"]]},
  {"match": "from sys.all_users", "columns": [{"name": "USERNAME", "type": "VARCHAR2", "size": 128}],
   "rows": [["PUBLIC"], ["SCOTT"], ["SYS"]]},
  {"match": "SYS_CONTEXT('USERENV','CURRENT_SCHEMA')", "columns": [
     {"name": "CURRENT_SCHEMA", "type": "VARCHAR2", "size": 128}], "rows": [[" SCOTT "]]}
]
})json";

// The fake Oracle client with the MySQL fixture as the source.
class SchemaOracleTest : public OracleTest {
protected:
    // Static, so the MySQL fixture tables are dropped once, after every test of this suite has
    // run.
    static void TearDownTestSuite() { TSchemaMysqlFixture::Drop(); }

    // The base SetUp runs first, then UseFake, so every test talks to the scripted client.
    void SetUp() override {
        OracleTest::SetUp();
        UseFake();
    }

    // The factory picks the dictionary from the connection, so these tests get the Oracle one
    // without naming it.
    std::unique_ptr<TDBDictionary> OracleDictionary() {
        return TDBObjectFactory::CreateDictionary(&Connection);
    }
};
} // namespace

TEST_F(SchemaOracleTest, DictionaryParsesColumnsIndexesAndKey) {
    Script(DictionaryScript);
    Connect();
    auto dictionary = OracleDictionary();
    ClearLog();
    TLogCapture log;
    // The schema has blanks around it and the table double quotes. The log line and the returned
    // names keep them as given, while the bound values checked at the end are trimmed and
    // unquoted.
    const auto info = dictionary->GetTableInfo(" SCOTT ", "\"T\"");
    EXPECT_EQ(log.Lines(), QStringList({"[info]\tTOracleDBDictionary.GetTableInfo:  SCOTT .\"T\""}));
    EXPECT_EQ(info->SchemaName, " SCOTT ");
    EXPECT_EQ(info->TableName, "\"T\"");
    EXPECT_EQ(info->FieldNames.Items(), QStringList({"ID", "AMOUNT", "NAME", "CREATED", "NOTE", "TS"}));
    // Types are written lower case from DATA_TYPE. NUMBER with precision 10 and scale 0 gives
    // number(10,0), and with both NULL gives number(,). NVARCHAR2 takes CHAR_LENGTH 50, and
    // TIMESTAMP(6) keeps its own parenthesis.
    EXPECT_EQ(info->FieldTypes.Items(),
              QStringList({"ID=number(10,0)", "AMOUNT=number(,)", "NAME=nvarchar2(50)", "CREATED=date",
                           "NOTE=clob", "TS=timestamp(6)"}));
    // NULLABLE N gives -1 and Y gives 0.
    EXPECT_EQ(info->FieldNotNull.Items(),
              QStringList({"ID=-1", "AMOUNT=0", "NAME=-1", "CREATED=0", "NOTE=0", "TS=0"}));
    // Only non-NULL DATA_DEFAULT values are kept, with their trailing blank and line feed
    // untouched.
    EXPECT_EQ(info->DefaultValues.Items(), QStringList({"NAME='x' ", "CREATED=sysdate\n"}));
    // Index rows are grouped by index name in the order first seen, with their columns joined by
    // commas; NONUNIQUE is written NON_UNIQUE.
    EXPECT_EQ(info->IndexFields.Items(),
              QStringList({"PK_T=ID", "IX_NAME=NAME", "UQ_NAME_CREATED=NAME,CREATED"}));
    EXPECT_EQ(info->IndexKinds.Items(),
              QStringList({"PK_T=UNIQUE", "IX_NAME=NON_UNIQUE", "UQ_NAME_CREATED=UNIQUE"}));
    // The key comes from the single row of the constraint query.
    EXPECT_EQ(info->PrimaryKeyFields.Items(), QStringList({"ID=-1"}));
    EXPECT_TRUE(info->AutoIncrementFields.IsEmpty());

    // Each statement as written, the names bound rather than pasted.
    EXPECT_EQ(Log("prepare"),
              Logged(QStringList{TOracleDBDictionary::ColumnsSql(true), TOracleDBDictionary::IndexesSql(true),
                                 TOracleDBDictionary::PrimaryKeySql(true)}));
    // The boolean argument decides whether the owner condition is added. ColumnsSql(true) carries
    // OWNER=:schema_name, while FieldTypesSql(false) further down filters on the table alone.
    // Names appear only as bind markers.
    EXPECT_EQ(
        TOracleDBDictionary::ColumnsSql(true),
        "SELECT COLUMN_NAME,DATA_TYPE,CHAR_LENGTH,DATA_PRECISION,DATA_SCALE, NULLABLE, DATA_DEFAULT FROM "
        "ALL_TAB_COLUMNS WHERE TABLE_NAME=:table_name  and OWNER=:schema_name  order by COLUMN_ID");
    // IndexesSql(false) reads the user's own index views and filters on the table name alone.
    EXPECT_EQ(
        TOracleDBDictionary::IndexesSql(false),
        "SELECT c.column_name, i.index_name, i.uniqueness FROM user_ind_columns c, user_indexes i where "
        "c.index_name=i.index_name and c.table_name=i.table_name and i.TABLE_NAME=:table_name ");
    EXPECT_EQ(
        TOracleDBDictionary::PrimaryKeySql(true),
        "SELECT cols.column_name FROM all_constraints cons, all_cons_columns cols WHERE cons.constraint_type "
        "= 'P' AND cons.constraint_name = cols.constraint_name AND cons.table_name = cols.table_name AND "
        "cons.owner = cols.owner AND cons.table_name=:table_name AND cons.owner=:schema_name ");
    // The first two binds show the names as sent: " SCOTT " trimmed to SCOTT, and the
    // double-quoted "T" stripped to T.
    EXPECT_EQ(Log("bind").mid(0, 2), QStringList({"bind 0 :TABLE_NAME 'T'", "bind 0 :SCHEMA_NAME 'SCOTT'"}));
}

TEST_F(SchemaOracleTest, DictionaryListsAndQuotedNames) {
    Script(DictionaryScript);
    Connect();
    auto dictionary = OracleDictionary();
    // Schemas come back in the order of the all_users rows.
    EXPECT_EQ(dictionary->GetSchemas(), QStringList({"PUBLIC", "SCOTT", "SYS"}));
    // The padded " SCOTT " answer is returned trimmed.
    EXPECT_EQ(dictionary->GetDefaultSchema(), "SCOTT");
    ClearLog();
    // An empty schema selects the statement without the owner condition, and the types come back
    // upper case as DATA_TYPE wrote them, unlike in GetTableInfo.
    EXPECT_EQ(dictionary->GetDBFieldTypes("", "T").Items(),
              QStringList({"ID=NUMBER", "NAME=NVARCHAR2", "TS=TIMESTAMP(6)"}));
    EXPECT_EQ(Log("prepare"), Logged(QStringList{TOracleDBDictionary::FieldTypesSql(false)}));
    EXPECT_EQ(
        TOracleDBDictionary::FieldTypesSql(false),
        "SELECT COLUMN_NAME,DATA_TYPE FROM ALL_TAB_COLUMNS WHERE TABLE_NAME=:table_name  order by COLUMN_ID");

    // A quote in a name travels as a bound value; the statement text never changes.
    ClearLog();
    // Only the prepared statements and binds are checked here, not the parsed result.
    dictionary->GetTableInfo("SCOTT", "O'T");
    EXPECT_EQ(Log("prepare"),
              Logged(QStringList{TOracleDBDictionary::ColumnsSql(true), TOracleDBDictionary::IndexesSql(true),
                                 TOracleDBDictionary::PrimaryKeySql(true)}));
    // The apostrophe reaches the client inside the bound value, unescaped, while the prepared
    // texts match the ones of the first test.
    EXPECT_EQ(Log("bind").first(), "bind 0 :TABLE_NAME 'O'T'");
}

TEST_F(SchemaOracleTest, DefaultSchemaErrorGivesEmptyText) {
    // The fake answers any statement containing SYS_CONTEXT with an Oracle error.
    Script(
        R"json({"statements": [{"match": "SYS_CONTEXT", "error": "ORA-00904: \"SYS_CONTEXT\": invalid identifier"}]})json");
    Connect();
    // GetDefaultSchema turns that error into an empty text rather than throwing.
    EXPECT_EQ(OracleDictionary()->GetDefaultSchema(), "");
}

TEST_F(SchemaOracleTest, MappedFixtureStatementsReachTheClientInOrder) {
    // The MySQL fixture supplies the source description; ASSERT stops the test if its server
    // cannot be opened.
    TSchemaMysqlFixture mysql;
    ASSERT_TRUE(mysql.Open());
    // An empty script gives the fake no error to return for any statement.
    Script(R"json({"statements": []})json");
    Connect();
    auto executor = TDBObjectFactory::CreateSqlExecutor(&Connection);
    TCreateDestTableCommand command("Oracle", executor.get());
    command.SetSourceDictionary(mysql.Dictionary.get());
    ClearLog();
    // After creation only the table statement has been prepared; the index statements follow it in
    // the log once CreateIndexes runs.
    EXPECT_EQ(command.CreateFromSourceTable("MySQL", FixtureSchema, "all_types", "Oracle", "", "ALL_TYPES"),
              "ALL_TYPES");
    EXPECT_EQ(Log("prepare"), Logged(QStringList{MappedOracleCreateTable()}));
    command.CreateIndexes();
    EXPECT_EQ(Log("prepare"), Logged(QStringList({MappedOracleCreateTable()}) + MappedOracleIndexes()));
}

TEST_F(SchemaOracleTest, FailedTableStatementRunsNoIndexStatement) {
    TSchemaMysqlFixture mysql;
    ASSERT_TRUE(mysql.Open());
    // Only the statement creating the quoted ALL_TYPES table is answered with an error.
    Script(R"json({"statements": [{"match": "create table \"ALL_TYPES\"",
                               "error": "ORA-00955: name is already used by an existing object"}]})json");
    Connect();
    auto executor = TDBObjectFactory::CreateSqlExecutor(&Connection);
    TCreateDestTableCommand command("Oracle", executor.get());
    command.SetSourceDictionary(mysql.Dictionary.get());
    ClearLog();
    try {
        command.CreateFromSourceTable("MySQL", FixtureSchema, "all_types", "Oracle", "", "ALL_TYPES");
        FAIL() << "no error";
    } catch (const Exception& e) {
        // The server's message must be carried in the thrown Exception.
        EXPECT_TRUE(e.Message().contains("ORA-00955: name is already used by an existing object"))
            << e.Message();
    }

    // The whole creation (table, then indexes) stops at the table too.
    TTableInfoMapper mapper;
    mapper.SetSourceDictionary(mysql.Dictionary.get());
    // The same mapping CreateFromSourceTable used is made again, so the creator builds the
    // identical statement.
    const auto info = mapper.Map("MySQL", FixtureSchema, "all_types", "Oracle", "", "ALL_TYPES");
    TOracleTableCreator creator;
    creator.SetTableInfo(info.get());
    creator.SetSqlExecutor(executor.get());
    // CreateTable throws at the table statement. The log then holds that statement twice, once per
    // attempt, and no index statement.
    EXPECT_THROW(creator.CreateTable(), Exception);
    EXPECT_EQ(Log("prepare"), Logged(QStringList{MappedOracleCreateTable(), MappedOracleCreateTable()}));
}
