/*
 * Reading tests for the Oracle provider. They run through the OracleTest fixture, either against
 * the fake client or against a configured server. On the fake, each test first scripts the columns
 * and rows that the real server would return for the same SQL. It then runs the same DDL, inserts
 * and queries as the real road, and also checks the fake's call log. Together they cover how each
 * column type maps to a field type and a text, block fetching, cancelling a cursor left open,
 * refusing a value longer than its buffer, and describing a query without running it.
 */
#include "OracleFixture.h"

namespace {

// One column under test: its name, the DDL and literal used on a real server, the fake's JSON
// column description, the expected AsString text and the expected field type. A single entry feeds
// both roads, so the fake's row must give the same text a server would.
struct TypeCase {
    const char* column;
    const char* ddl;     // column type on a real server
    const char* literal; // value inserted on a real server
    const char* script;  // the fake's column description
    const char* text;    // expected value text
    // Field type the provider must report for this column's Oracle type.
    TFieldType field;
};

// Entry order matters because field i of the query is checked against Types[i]. CH expects 'ab   '
// padded to 5 because the query turns TrimFixedChar off. TSLTZ expects six fraction digits (its
// fsprecision) although its literal has none.
const TypeCase Types[] = {
    {"N_INT", "NUMBER(9,0)", "42", R"("type": "NUMBER", "precision": 9, "scale": 0)", "42", ftInteger},
    {"N_LONG", "NUMBER(18)", "-123456789012345678", R"("type": "NUMBER", "precision": 18, "scale": 0)",
     "-123456789012345678", ftLargeint},
    {"N_DEC", "NUMBER(12,4)", "-0.5", R"("type": "NUMBER", "precision": 12, "scale": 4)", "-0.5", ftFMTBcd},
    {"N_BIG", "NUMBER", "12345678901234567890.123456789", R"("type": "NUMBER")",
     "12345678901234567890.123456789", ftFMTBcd},
    {"N_FLOAT", "FLOAT(126)", "0.1", R"("type": "FLOAT")", "0.1", ftFloat},
    {"BF", "BINARY_FLOAT", "1.5", R"("type": "BINARY_FLOAT")", "1.5", ftSingle},
    {"BD", "BINARY_DOUBLE", "0.1", R"("type": "BINARY_DOUBLE")", "0.1", ftFloat},
    {"VC", "VARCHAR2(20 CHAR)", "'Grüße €'", R"("type": "VARCHAR2", "size": 20)", "Grüße €", ftWideString},
    {"NVC", "NVARCHAR2(10)", "N'日本'", R"("type": "NVARCHAR2", "size": 10)", "日本", ftWideString},
    {"CH", "CHAR(5 CHAR)", "'ab'", R"("type": "CHAR", "size": 5)", "ab   ", ftFixedWideChar},
    {"D", "DATE", "TO_DATE('2009-03-01 14:05:09', 'YYYY-MM-DD HH24:MI:SS')", R"("type": "DATE")",
     "2009-03-01 14:05:09", ftDateTime},
    {"TS", "TIMESTAMP(6)", "TIMESTAMP '2009-03-01 14:05:09.123456'",
     R"("type": "TIMESTAMP", "fsprecision": 6)", "2009-03-01 14:05:09.123456", ftTimeStamp},
    {"TS0", "TIMESTAMP(0)", "TIMESTAMP '2009-03-01 14:05:09'", R"("type": "TIMESTAMP", "fsprecision": 0)",
     "2009-03-01 14:05:09", ftTimeStamp},
    {"TSTZ", "TIMESTAMP(3) WITH TIME ZONE", "TIMESTAMP '2009-03-01 14:05:09.123 +02:00'",
     R"("type": "TIMESTAMP WITH TIME ZONE", "fsprecision": 3)", "2009-03-01 14:05:09.123 +02:00",
     ftTimeStampOffset},
    {"TSLTZ", "TIMESTAMP(6) WITH LOCAL TIME ZONE", "TIMESTAMP '2009-03-01 14:05:09'",
     R"("type": "TIMESTAMP WITH LOCAL TIME ZONE", "fsprecision": 6)", "2009-03-01 14:05:09.000000",
     ftTimeStamp},
    {"IYM", "INTERVAL YEAR(2) TO MONTH", "INTERVAL '2-3' YEAR TO MONTH",
     R"("type": "INTERVAL YEAR TO MONTH")", "+02-03", ftOraInterval},
    {"IDS", "INTERVAL DAY(2) TO SECOND(6)", "INTERVAL '1 02:03:04.5' DAY TO SECOND",
     R"("type": "INTERVAL DAY TO SECOND")", "+01 02:03:04.500000", ftOraInterval},
    {"R", "RAW(4)", "HEXTORAW('0A1B')", R"("type": "RAW", "size": 4)", "0A1B", ftVarBytes},
    {"C", "CLOB", "'text ñ'", R"("type": "CLOB")", "text ñ", ftOraClob},
    {"NC", "NCLOB", "N'ñ nchar'", R"("type": "NCLOB")", "ñ nchar", ftOraClob},
    {"B", "BLOB", "HEXTORAW('CAFE')", R"("type": "BLOB")", "CAFE", ftOraBlob},
};

} // namespace

TEST_F(OracleTest, EveryOracleTypeReadsAsTextByTheReadersRules) {
    // Every list is filled in Types order: the select list, per-column DDL, literals for row 1,
    // NULLs for row 2, the fake's column JSON and the fake's first-row JSON strings.
    QStringList columns, ddl, literals, nulls, scriptColumns;
    QStringList row;
    for (const TypeCase& t : Types) {
        columns << t.column;
        ddl << QStringLiteral("%1 %2").arg(t.column, t.ddl);
        literals << QString::fromUtf8(t.literal);
        nulls << "NULL";
        scriptColumns << QStringLiteral(R"({"name": "%1", %2})").arg(t.column, t.script);
        // The fake's value is the expected text trimmed, so CH is scripted as "ab" and its
        // trailing padding must appear on the fetch side to match 'ab   '.
        row << QStringLiteral("\"%1\"").arg(QString::fromUtf8(t.text).trimmed());
    }
    // The fake answers any statement containing "FROM PD_TYPES ORDER" with the value row and then
    // an all-null row; the DDL and inserts below still run on either road.
    if (IsFake()) {
        // One JSON null per column, which gives the second row that the NULL insert would give on
        // a server.
        QStringList nullRow(columns.size(), "null");
        Script(QStringLiteral(R"({"statements": [{"match": "FROM PD_TYPES ORDER", "columns": [%1],
                                   "rows": [[%2], [%3]]}]})")
                   .arg(scriptColumns.join(", "), row.join(", "), nullRow.join(", "))
                   .toUtf8());
    }
    Connect();
    // The error of a missing table is ignored, so a table left from an earlier run is removed and
    // a first run still proceeds.
    ExecQuietly("DROP TABLE PD_TYPES");
    // K only orders the rows (1 is values, 2 is NULLs) and is not selected, so field indexes line
    // up with Types.
    Connection.ExecSQL("CREATE TABLE PD_TYPES (K NUMBER(1), " + ddl.join(", ") + ")");
    Connection.ExecSQL("INSERT INTO PD_TYPES VALUES (1, " + literals.join(", ") + ")");
    Connection.ExecSQL("INSERT INTO PD_TYPES VALUES (2, " + nulls.join(", ") + ")");

    TUniQuery query;
    query.Connection = &Connection;
    // Keeps CHAR padding so the CH column reads with its trailing spaces.
    query.Options.TrimFixedChar = false;
    query.SetSQL("SELECT " + columns.join(", ") + " FROM PD_TYPES ORDER BY K");
    query.Open();
    ASSERT_FALSE(query.Eof());
    // Field i corresponds to Types[i] because the select list is built from Types in order.
    for (int i = 0; i < query.FieldCount(); ++i) {
        const TypeCase& t = Types[i];
        EXPECT_EQ(query.Fields(i)->FieldName(), t.column);
        EXPECT_EQ(query.Fields(i)->DataType(), t.field) << t.column;
        EXPECT_EQ(query.Fields(i)->AsString(), QString::fromUtf8(t.text)) << t.column;
    }
    // Typed accessors beyond text: RAW and BLOB give raw bytes, CLOB gives UTF-8 bytes (ñ as C3
    // B1), DATE converts to QDateTime, +02:00 gives an offset of 7200 seconds, and TS keeps 123 ms
    // of .123456.
    EXPECT_EQ(query.FieldByName("R")->AsBytes(), QByteArray::fromHex("0A1B"));
    EXPECT_EQ(query.FieldByName("B")->AsBytes(), QByteArray::fromHex("CAFE"));
    EXPECT_EQ(query.FieldByName("C")->AsBytes(), QByteArray("text \xC3\xB1"));
    EXPECT_EQ(query.FieldByName("D")->AsDateTime(), QDateTime(QDate(2009, 3, 1), QTime(14, 5, 9)));
    EXPECT_EQ(query.FieldByName("TSTZ")->AsDateTime().offsetFromUtc(), 7200);
    EXPECT_EQ(query.FieldByName("TS")->AsDateTime().time(), QTime(14, 5, 9, 123));
    query.Next();
    ASSERT_FALSE(query.Eof());
    // Second row: each column is NULL and reads as empty text.
    for (int i = 0; i < query.FieldCount(); ++i) {
        EXPECT_TRUE(query.Fields(i)->IsNull()) << Types[i].column;
        EXPECT_EQ(query.Fields(i)->AsString(), "") << Types[i].column;
    }
    // Only two rows were inserted, so a third Next reaches Eof.
    query.Next();
    EXPECT_TRUE(query.Eof());
    query.Close();
    ExecQuietly("DROP TABLE PD_TYPES");
}

TEST_F(OracleTest, FetchesInBlocksAndCancelsAnUnfinishedCursor) {
    // CONNECT BY LEVEL <= 5 yields rows 1 to 5, enough to need three fetches at two rows each.
    const QString sql = QStringLiteral("SELECT LEVEL N FROM DUAL CONNECT BY LEVEL <= 5");
    if (IsFake()) {
        Script(R"({"statements": [{"match": "CONNECT BY LEVEL", "columns": [{"name": "N", "type": "NUMBER"}],
                   "rows": [["1"], ["2"], ["3"], ["4"], ["5"]]}]})");
    }
    Connect();
    TUniQuery query;
    query.Connection = &Connection;
    // With two rows per fetch, five rows are read in blocks of 2, 2 and 1; on the fake, the log
    // must show exactly those three fetch lines.
    query.FetchRows = 2;
    query.SetSQL(sql);
    query.Open();
    QStringList values;
    for (; !query.Eof(); query.Next()) {
        values << query.Fields(0)->AsString();
    }
    EXPECT_EQ(values, QStringList({"1", "2", "3", "4", "5"}));
    if (IsFake()) {
        EXPECT_EQ(Log("fetch"), QStringList({"fetch rows=2", "fetch rows=2", "fetch rows=1"}));
        // Reading to the end exhausts the cursor, so no cancel is expected at that point.
        EXPECT_TRUE(Log("cancel").isEmpty());
    }

    // Reopening fetches only the first block; closing while rows remain must end with a cancel
    // right after that single fetch.
    query.Open();
    EXPECT_EQ(query.Fields(0)->AsString(), "1");
    query.Close();
    if (IsFake()) {
        EXPECT_EQ(Log().mid(Log().size() - 2), QStringList({"fetch rows=2", "cancel"}));
    }
}

TEST_F(OracleTest, AValueLongerThanItsBufferFailsInsteadOfBeingCut) {
    // Fake only, since the script declares a column size that its own value exceeds.
    UseFake();
    // The column claims 1 character, the value brings more bytes than 4 per character.
    Script(
        R"({"statements": [{"match": "FROM PD_SHORT", "columns": [{"name": "S", "type": "VARCHAR2", "size": 1}],
               "rows": [["abcdef"]]}]})");
    Connect();
    try {
        // Scalar opens the query and reads field 0; success would mean a shortened value was
        // returned, so the test expects EUniError with code 1406 and an ORA-01406 message instead.
        Scalar("SELECT S FROM PD_SHORT");
        ADD_FAILURE() << "a cut value was handed out";
    } catch (const EUniError& e) {
        EXPECT_EQ(e.ErrorCode(), 1406);
        EXPECT_TRUE(e.Message().startsWith("ORA-01406")) << qPrintable(e.Message());
    }
}

TEST_F(OracleTest, DescribeTellsTheColumnsOfAQueryWithoutRunningIt) {
    const QString sql = QStringLiteral("SELECT LEVEL N, 'x' T FROM DUAL CONNECT BY LEVEL <= 5");
    if (IsFake()) {
        Script(R"({"statements": [{"match": "CONNECT BY LEVEL", "columns": [{"name": "N", "type": "NUMBER"},
                   {"name": "T", "type": "CHAR", "size": 1}], "rows": [["1", "x"]]}]})");
    }
    Connect();
    // Starts a fresh log so the checks below cover only Describe and Open, not the logon.
    ClearLog();
    TUniQuery query;
    query.Connection = &Connection;
    query.SetSQL(sql);
    // Describe must fill the field list without executing. The fake's log shows one describe and
    // no execute or fetch, and the query stays inactive.
    ASSERT_TRUE(query.Describe());
    ASSERT_EQ(query.FieldCount(), 2);
    EXPECT_EQ(query.Fields(1)->FieldName(), "T");
    EXPECT_FALSE(query.Active());
    if (IsFake()) {
        EXPECT_EQ(Log("describe").size(), 1);
        EXPECT_TRUE(Log("execute").isEmpty());
        EXPECT_TRUE(Log("fetch").isEmpty());
    }
    // The same query then runs as usual.
    query.Open();
    // After Describe the same query opens normally and returns its first row.
    EXPECT_EQ(query.Fields(0)->AsString(), "1");
    query.Close();
}
