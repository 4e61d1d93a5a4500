/*
 * Checks the SQL helpers for MySQL, Oracle and a bare base helper: quoting of schema and table
 * names, string escaping, upsert statements, row limits, date functions and fixed settings, column
 * type adjustments, whether the Oracle loader program can be used, and the literals and statements
 * written into Oracle scripts. The two helpers at the top are shared by all tests, and the two
 * local subclasses expose the base class's own behaviour.
 */
#include "core/UException.h"
#include "dac/UUniConnection.h"
#include "model/mysql/UMysqlDBHelper.h"
#include "model/oracle/UOracleDBHelper.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/QtPrinters.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

namespace {
// Shared const instances: only const calls are made on them, so one of each serves every test.
const TMysqlDBHelper Mysql;
const TOracleDBHelper Oracle;

// A helper that claims a string-to-date function but does not supply one.
class TIncompleteHelper : public TDBHelper {
    PD_CLASS(TIncompleteHelper)
public:
    QString GetUpsertSql(const QString&, const QString&, const QStringList&, const QStringList&,
                         const QString&) const override {
        return {};
    }
    // Claiming the function without overriding GetStringToDateFunction makes the base throw, as
    // DateFunctionsAndConstants expects.
    bool HasStringToDateFunction() const override { return true; }
};

class TPlainHelper : public TIncompleteHelper {
public:
    // Denying the function lets the base answer with an empty name, so this class shows the base
    // defaults.
    bool HasStringToDateFunction() const override { return false; }
};
} // namespace

TEST(DBHelper, QuotingAndQualifiedNames) {
    struct Case {
        const TDBHelper* helper;
        QString schema, table, expected;
    };
    const TPlainHelper base;
    // Schema and table are trimmed and an empty schema is left out; the base helper joins them
    // with a dot without quoting.
    const Case cases[] = {
        {&Mysql, "", " orders ", "`orders`"},
        {&Mysql, " shop ", "orders", "`shop`.`orders`"},
        {&Oracle, "", "Orders", "\"Orders\""},
        {&Oracle, "SCOTT", "emp", "\"SCOTT\".\"emp\""},
        {&base, "s", "t", "s.t"},
        // Already well-formed quoted names are taken as they are.
        {&Mysql, "", "`db`.`t`", "`db`.`t`"},
        {&Mysql, "other", "`db`.`t`", "`db`.`t`"}, // the table names its own schema
        {&Mysql, "`shop`", "`a``b`", "`shop`.`a``b`"},
        {&Oracle, "", "\"EMP\"", "\"EMP\""},
        {&Oracle, "", "\"SCOTT\".\"EMP\"", "\"SCOTT\".\"EMP\""},
        // Anything else is one name, with its quote characters doubled.
        {&Mysql, "shop", "`odd`name", "`shop`.```odd``name`"},
        {&Mysql, "", "small WHERE 1=0 UNION SELECT * FROM mysql.global_priv -- ",
         "`small WHERE 1=0 UNION SELECT * FROM mysql.global_priv --`"},
        {&Mysql, "", "t` union select 1 -- ", "`t`` union select 1 --`"},
        {&Mysql, "", "`db`.`t", "```db``.``t`"},
        {&Mysql, "", "`db`.`t`.", "```db``.``t``.`"},
        {&Mysql, "", "``", "``````"},
        {&Mysql, "", "`a`b`", "```a``b```"},
        {&Mysql, "", "a;b -- c/*d*/ 'e' \"f\" ü", "`a;b -- c/*d*/ 'e' \"f\" ü`"},
        {&Oracle, "", "emp; drop table x", "\"emp; drop table x\""},
        {&Oracle, "", "'ö' -- /*", "\"'ö' -- /*\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.helper->GetQualifiedName(c.schema, c.table), c.expected) << c.expected.toStdString();
    }
    // A name from the dictionary is one name even when it looks quoted.
    EXPECT_EQ(Mysql.GetLiteralQualifiedName("shop", "`mysql`.`user`"), "`shop`.```mysql``.``user```");
    // QuoteName never looks inside: backticks in the name are doubled and the whole is wrapped
    // once more.
    EXPECT_EQ(Mysql.QuoteName("`t`"), "```t```");
    // Doubled backticks inside a part are undone; a blank between the parts makes the name not
    // well-formed, so the result is empty.
    EXPECT_EQ(Mysql.SplitQuotedName("`d``b`.`t`"), QStringList({"d`b", "t"}));
    EXPECT_TRUE(Mysql.SplitQuotedName("`db` .`t`").isEmpty());
    // Oracle cannot write a double quote inside a name: such a name is refused, never sent.
    for (const QString& name :
         {QStringLiteral("EMP\" --"), QStringLiteral("\"A\"\"B\""), QStringLiteral("\"SCOTT\".\"EMP")}) {
        try {
            // Each name would leave a double quote inside one part, so it raises an Exception
            // whose message ends with the name.
            Oracle.GetQualifiedName("", name);
            ADD_FAILURE() << name.toStdString();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(),
                      "An Oracle name cannot contain a double quote or a null character: " + name);
        }
    }
    // The schema is checked the same way as the table.
    EXPECT_THROW(Oracle.GetQualifiedName("SCOTT\"", "EMP"), Exception);
    // Quoted names are joined with a comma and no blank.
    EXPECT_EQ(Mysql.JoinQuotedNames({"a", "b c"}), "`a`,`b c`");
    EXPECT_EQ(Oracle.JoinQuotedNames({"a", "B"}), "\"a\",\"B\"");
}

TEST(DBHelper, EscapeString) {
    const TPlainHelper base;
    // MySQL escapes both the quote and the backslash with a backslash; Oracle and the base helper
    // double the quote and leave the backslash alone.
    EXPECT_EQ(Mysql.EscapeString("O'Brien\\x"), "O\\'Brien\\\\x");
    EXPECT_EQ(Oracle.EscapeString("O'Brien\\x"), "O''Brien\\x");
    EXPECT_EQ(base.EscapeString("O'Brien\\x"), "O''Brien\\x");
}

TEST(DBHelper, UpsertStatements) {
    const QStringList fields = {"ID", "NAME", "QTY"};
    const QStringList values = {":p_0", ":p_1", ":p_2"};
    // The key ID is the first field, so MySQL's update list holds NAME and QTY with :p_1 and :p_2,
    // and Oracle's ON clause pairs ID with :p_0; values follow the fields by position.
    EXPECT_EQ(Mysql.GetUpsertSql("shop", "items", values, fields, "ID"),
              "INSERT INTO `shop`.`items` (`ID`,`NAME`,`QTY`)\r\n"
              "VALUES (:p_0,:p_1,:p_2)\r\n"
              "ON DUPLICATE KEY UPDATE `NAME`=:p_1,`QTY`=:p_2");
    EXPECT_EQ(Oracle.GetUpsertSql("", "ITEMS", values, fields, "ID"),
              "MERGE INTO \"ITEMS\" USING dual ON (\"ID\"=:p_0)\r\n"
              "WHEN MATCHED THEN UPDATE SET \"NAME\"=:p_1,\"QTY\"=:p_2\r\n"
              "WHEN NOT MATCHED THEN INSERT (\"ID\",\"NAME\",\"QTY\")\r\n"
              "VALUES (:p_0,:p_1,:p_2)");
    // Key as the last field: no trailing comma in the update list.
    EXPECT_EQ(Mysql.GetUpsertSql("", "t", values, fields, "QTY"),
              "INSERT INTO `t` (`ID`,`NAME`,`QTY`)\r\nVALUES (:p_0,:p_1,:p_2)\r\nON DUPLICATE KEY UPDATE "
              "`ID`=:p_0,`NAME`=:p_1");
    EXPECT_EQ(Oracle.GetUpsertSql("S", "T", values, fields, "QTY"),
              "MERGE INTO \"S\".\"T\" USING dual ON (\"QTY\"=:p_2)\r\n"
              "WHEN MATCHED THEN UPDATE SET \"ID\"=:p_0,\"NAME\"=:p_1\r\n"
              "WHEN NOT MATCHED THEN INSERT (\"ID\",\"NAME\",\"QTY\")\r\nVALUES (:p_0,:p_1,:p_2)");
    // The key is compared exactly.
    EXPECT_EQ(Mysql.GetUpsertSql("", "t", values, fields, "id").section("UPDATE ", 1),
              "`ID`=:p_0,`NAME`=:p_1,`QTY`=:p_2");
}

TEST(DBHelper, RowLimits) {
    struct Case {
        const TDBHelper* helper;
        QString sql, expected;
    };
    // Oracle adds its condition with and when a WHERE is present in any case, and with where
    // otherwise; MySQL appends limit.
    const Case cases[] = {
        {&Mysql, "select * from t", "select * from t limit 10"},
        {&Oracle, "select * from T", "select * from T where ROWNUM <= 10"},
        {&Oracle, "select * from T where A=1", "select * from T where A=1 and ROWNUM <= 10"},
        {&Oracle, "SELECT * FROM T WHERE A=1", "SELECT * FROM T WHERE A=1 and ROWNUM <= 10"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.helper->AddRowLimit(c.sql, 10), c.expected);
    }
    // The base helper leaves the statement unchanged.
    EXPECT_EQ(TPlainHelper().AddRowLimit("select 1", 5), "select 1");
}

TEST(DBHelper, DateFunctionsAndConstants) {
    EXPECT_EQ(Mysql.GetStringToDateFunction(ftTimeStamp), "str_to_date");
    const std::pair<TFieldType, QString> oracle[] = {{ftDate, "to_date"},
                                                     {ftTime, "to_date"},
                                                     {ftDateTime, "to_date"},
                                                     {ftTimeStamp, "to_timestamp"},
                                                     {ftTimeStampOffset, "to_timestamp_tz"},
                                                     {ftString, ""}};
    for (const auto& [type, function] : oracle) {
        // Only date and time types get an Oracle function; a string type gets an empty name.
        EXPECT_EQ(Oracle.GetStringToDateFunction(type), function) << FieldTypeName(type).toStdString();
    }
    EXPECT_EQ(TPlainHelper().GetStringToDateFunction(ftDate), "");
    try {
        TIncompleteHelper().GetStringToDateFunction(ftDate);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Class: TIncompleteHelper Should implement GetStringToDateFunction");
    }

    // Fixed values each helper reports: rows per commit, a statement for testing the connection,
    // the expression for the current time (empty for MySQL), the large object type names and how
    // parameters are written.
    EXPECT_EQ(Mysql.GetCommitInterval(), 50);
    EXPECT_EQ(Oracle.GetCommitInterval(), 1000);
    EXPECT_EQ(Mysql.GetTestConnectionSql(), "select now()");
    EXPECT_EQ(Oracle.GetTestConnectionSql(), "select sysdate from dual");
    EXPECT_EQ(Mysql.GetCurrentDateTimeSql(), "");
    EXPECT_EQ(Oracle.GetCurrentDateTimeSql(), "sysdate");
    EXPECT_EQ(Mysql.GetClobTypeName(), "TEXT");
    EXPECT_EQ(Oracle.GetClobTypeName(), "CLOB");
    EXPECT_EQ(Oracle.GetBlobTypeName(), "BLOB");
    EXPECT_EQ(Oracle.GetParamExpression("p_a_0", ftDate), ":p_a_0");
    EXPECT_EQ(Mysql.GetLobParamExpression("p_b_1", ftBlob), ":p_b_1");
    EXPECT_TRUE(Mysql.UseTransactions());
}

TEST(DBHelper, FormattedColumns) {
    EXPECT_EQ(Oracle.FormatDateColumn("D", "yyyy-mm-dd"), "to_char(\"D\",'yyyy-mm-dd') \"D\"");
    // Default or an empty format leaves the plain quoted column; any other format gives to_char
    // with the format as a literal and the column name as alias.
    EXPECT_EQ(Oracle.FormatDateColumn("D", "Default"), "\"D\"");
    EXPECT_EQ(Oracle.FormatDateColumn("D", ""), "\"D\"");
    EXPECT_EQ(Oracle.FormatNumberColumn("N", "999.99"), "ltrim(to_char(\"N\",'999.99')) \"N\"");
    EXPECT_EQ(Oracle.FormatNumberColumn("N", ""), "\"N\"");
    // A quote in a format stays inside the literal.
    EXPECT_EQ(Oracle.FormatDateColumn("D", "dd'x"), "to_char(\"D\",'dd''x') \"D\"");
    // MySQL ignores the format and only quotes the column.
    EXPECT_EQ(Mysql.FormatDateColumn("d", "yyyy"), "`d`");
    EXPECT_EQ(Mysql.FormatNumberColumn("n", "9.9"), "`n`");
}

TEST(DBHelper, SimpleSelect) {
    struct Case {
        const TDBHelper* helper;
        QString sql;
        bool simple;
    };
    // For MySQL a second select anywhere, even inside a word, makes the query not simple; Oracle
    // allows a subquery but not PIVOT or UNPIVOT, and pivot inside xpivot is not counted.
    const Case cases[] = {
        {&Mysql, "select * from t", true},
        {&Mysql, "SELECT a FROM (select a from t) x", false},
        {&Mysql, "select selected from t", false}, // counted inside longer words too
        {&Oracle, "select * from (select a from t)", true},
        {&Oracle, "select * from t PIVOT (sum(a) for b in (1))", false},
        {&Oracle, "select * from t unpivot (a for b in (c))", false},
        {&Oracle, "select xpivot from t", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.helper->IsSimpleSelect(nullptr, c.sql), c.simple) << c.sql.toStdString();
    }
}

TEST(DBHelper, MysqlAdjustFieldTypes) {
    // 80 * 250 + 1 = 20001: only sizes above 250 become text.
    TStringList types;
    // Only big, the one size above 250, is rewritten to text; the expected list is a copy changed
    // before the call.
    for (int i = 0; i < 79; ++i) {
        types.Add(QStringLiteral("c%1=varchar(250)").arg(i));
    }
    types.Add("big=VARCHAR(251)");
    types.Add("n=int");
    TStringList expected = types;
    expected.SetValues("big", "text");
    Mysql.AdjustFieldTypes(types);
    EXPECT_EQ(types.Items(), expected.Items());

    TStringList atLimit;
    // Eighty nvarchar columns of 250 add up to exactly 20000, and the list is left as it was.
    for (int i = 0; i < 80; ++i) {
        atLimit.Add(QStringLiteral("c%1=nvarchar(250)").arg(i));
    }
    const TStringList before = atLimit;
    Mysql.AdjustFieldTypes(atLimit);
    EXPECT_EQ(atLimit.Items(), before.Items());

    Oracle.AdjustFieldTypes(types); // base: nothing
    EXPECT_EQ(types.Items(), expected.Items());
}

TEST(DBHelper, OracleLoaderNeedsClientProgramAndDirectOff) {
    QTemporaryDir home;
    QDir().mkpath(home.path() + "/bin");
    QFile loader(home.path() + "/bin/sqlldr");
    ASSERT_TRUE(loader.open(QIODevice::WriteOnly));
    loader.write("#!/bin/sh\n");
    loader.close();
    // The loader is an empty shell script made executable; PATH points nowhere, so only
    // ORACLE_HOME decides whether it is found.
    loader.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    TScopedEnv env;
    env.Set("PATH", "/nonexistent");
    TUniConnection connection;
    connection.SpecificOptions.SetValues("Direct", "FALSE");
    env.Set("ORACLE_HOME", QFile::encodeName(home.path() + "/none"));
    // An ORACLE_HOME without bin/sqlldr: no loader.
    EXPECT_FALSE(Oracle.CanUseLoader(&connection));
    env.Set("ORACLE_HOME", QFile::encodeName(home.path()));
    EXPECT_TRUE(Oracle.CanUseLoader(&connection));
    EXPECT_FALSE(Mysql.CanUseLoader(&connection));
    connection.SpecificOptions.SetValues("Direct", "True");
    // With Direct set to True the loader is refused even though the program is found.
    EXPECT_FALSE(Oracle.CanUseLoader(&connection));
}

// A table a script creates is described as the client describes it once it exists.
TEST(DBHelper, OracleCreatedColumnsAsTheDictionaryAndTheClientReportThem) {
    struct Case {
        const char* ddl;
        TFieldType type;
        const char* dictionary;
    };
    // Plain number maps to ftFMTBcd, one digit to ftInteger, 18 digits to ftLargeint and 19 digits
    // back to ftFMTBcd; dictionary names are upper case, and a bare timestamp gets precision 6.
    const Case cases[] = {
        {"number", ftFMTBcd, "NUMBER"},
        {"number(1)", ftInteger, "NUMBER"},
        {"number(12,3)", ftFMTBcd, "NUMBER"},
        {"number(18)", ftLargeint, "NUMBER"},
        {"number(19,0)", ftFMTBcd, "NUMBER"},
        {"nvarchar2(60)", ftWideString, "NVARCHAR2"},
        {"varchar2(255)", ftWideString, "VARCHAR2"},
        {"nchar(3)", ftFixedWideChar, "NCHAR"},
        {"date", ftDateTime, "DATE"},
        {"timestamp", ftTimeStamp, "TIMESTAMP(6)"},
        {"timestamp(3) with time zone", ftTimeStampOffset, "TIMESTAMP(3) WITH TIME ZONE"},
        {"nclob", ftOraClob, "NCLOB"},
        {"clob", ftOraClob, "CLOB"},
        {"blob", ftOraBlob, "BLOB"},
        {"raw(16)", ftVarBytes, "RAW"},
        {"binary_double", ftFloat, "BINARY_DOUBLE"},
        {"float", ftFloat, "FLOAT"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Oracle.CreatedColumnFieldType(QString::fromLatin1(c.ddl)), c.type) << c.ddl;
        EXPECT_EQ(Oracle.CreatedColumnDictionaryType(QString::fromLatin1(c.ddl)),
                  QString::fromLatin1(c.dictionary))
            << c.ddl;
    }
}

// What SQL*Plus and SQLcl read: no line break inside a literal, no literal beyond 4000 bytes, no line
// beyond what they take, LF line ends.
TEST(DBHelper, OracleScriptLiterals) {
    const QString piece(500, QLatin1Char('x'));
    struct Case {
        QString text, literal;
    };
    // Line ends leave the quotes as CHR codes joined with ||; text is cut into 500-character
    // pieces, each long literal starting on a new line; 4500 characters make nine pieces, the
    // first wrapped in TO_CLOB; 1400 characters of three bytes each, 4200 bytes, split 500, 500
    // and 400.
    const Case cases[] = {
        {QStringLiteral("O'Brien & Sons"), QStringLiteral("'O''Brien & Sons'")},
        {QString(), QStringLiteral("''")},
        {QStringLiteral("a\r\n\nb"), QStringLiteral("'a'||CHR(13)||CHR(10)||CHR(10)||'b'")},
        {QStringLiteral("\n/\n"), QStringLiteral("CHR(10)||'/'||CHR(10)")},
        // a long literal starts a line of its own
        {piece, QStringLiteral("\n'") + piece + QLatin1Char('\'')},
        {piece + QLatin1Char('y'), QStringLiteral("\n'") + piece + QStringLiteral("'||\n'y'")},
        // beyond 4000 bytes: the pieces are joined as a CLOB
        {piece.repeated(9), QStringLiteral("\nTO_CLOB('") + piece + QStringLiteral("')") +
                                QStringLiteral("||\n'").append(piece).append(QLatin1Char('\'')).repeated(8)},
        // 1400 three-byte letters (4200 bytes) are too long for a literal as well
        {QString(1400, QChar(0x4E2D)), QStringLiteral("\nTO_CLOB('") + QString(500, QChar(0x4E2D)) +
                                           QStringLiteral("')||\n'") + QString(500, QChar(0x4E2D)) +
                                           QStringLiteral("'||\n'") + QString(400, QChar(0x4E2D)) +
                                           QLatin1Char('\'')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Oracle.ScriptTextLiteral(c.text), c.literal) << c.text.left(20).toStdString();
    }
    // A surrogate pair is never cut in two.
    const QString emoji = QString(499, QLatin1Char('e')) + QStringLiteral("🐉");
    // 499 letters leave room for only one more character, so the whole pair moves into the next
    // piece instead of making a 501-character piece.
    EXPECT_EQ(Oracle.ScriptTextLiteral(emoji),
              QStringLiteral("\n'") + QString(499, QLatin1Char('e')) + QStringLiteral("'||\n'🐉'"));
    // CRLF becomes LF, the statement keeps its trailing blank, and a semicolon with a line end is
    // appended.
    EXPECT_EQ(Oracle.ScriptStatement(QStringLiteral("insert into t (a) \r\n  values (1) ")),
              QStringLiteral("insert into t (a) \n  values (1) ;\n"));
    // A wide list is cut before every eighth comma of its own (not those of a function, literal or name).
    EXPECT_EQ(Oracle.ScriptStatement(QStringLiteral("insert into t (a,b,c,d,e,f,g,h,\"i,'\",j) \r\n  values "
                                                    "(1,2,3,4,5,to_date(:d,'DD,MM'),7,'8,8',9,10) ")),
              QStringLiteral("insert into t (a,b,c,d,e,f,g,h\n,\"i,'\",j) \n  values "
                             "(1,2,3,4,5,to_date(:d,'DD,MM'),7,'8,8'\n,9,10) ;\n"));
    // true adds the line that makes the client exit and roll back on the first SQL error.
    EXPECT_EQ(Oracle.ScriptHeader(true),
              QStringLiteral("SET DEFINE OFF\nWHENEVER SQLERROR EXIT FAILURE ROLLBACK\n"));
    EXPECT_EQ(Oracle.ScriptHeader(false), QStringLiteral("SET DEFINE OFF\n"));
}

TEST(DBHelper, OracleNationalTextsKeepEveryCharacterWhateverTheDatabaseSet) {
    struct Case {
        QString text;
        QString literal;
    };
    const QString e998(998, QLatin1Char('e'));
    const Case cases[] = {
        // ASCII passes every database set: the plain literal
        {QStringLiteral("O'Brien"), QStringLiteral("'O''Brien'")},
        {QStringLiteral("a\nb"), QStringLiteral("'a'||CHR(10)||'b'")},
        // anything else as escaped UTF-16; the backslash and control characters escaped too
        {QStringLiteral("Grüße \\ 'x'\r\n"),
         QStringLiteral("UNISTR('Gr\\00FC\\00DFe \\005C ''x''\\000D\\000A')")},
        {QStringLiteral("🐉"), QStringLiteral("UNISTR('\\D83D\\DC09')")},
        // pieces of at most 1000 characters; a surrogate pair stays in one
        {e998 + QStringLiteral("ä🐉"), QStringLiteral("\nUNISTR('") + e998.left(995) +
                                          QStringLiteral("')||\nUNISTR('eee\\00E4\\D83D\\DC09')")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Oracle.NationalTextLiteral(c.text), c.literal) << c.text.left(20).toStdString();
    }
    // Beyond 2000 characters only an NCLOB holds the value.
    const QString literal = Oracle.NationalTextLiteral(QString(2001, QChar(0x65E5)));
    EXPECT_TRUE(literal.startsWith(QStringLiteral("\nTO_NCLOB(UNISTR('\\65E5")))
        << literal.left(40).toStdString();
    EXPECT_EQ(literal.count(QStringLiteral("UNISTR(")), 11);
    // Other databases take the plain literal.
    EXPECT_EQ(Mysql.NationalTextLiteral(QStringLiteral("ä")), Mysql.ScriptTextLiteral(QStringLiteral("ä")));
}

TEST(DBHelper, OracleScriptBytes) {
    // Bytes become upper-case hex inside HEXTORAW; no bytes give an empty hex string.
    EXPECT_EQ(Oracle.ScriptBinaryLiteral(QByteArray::fromHex("00ff7f")),
              QStringLiteral("HEXTORAW('00FF7F')"));
    EXPECT_EQ(Oracle.ScriptBinaryLiteral(QByteArray()), QStringLiteral("HEXTORAW('')"));
    // Builds the expected hex for size copies of one byte.
    const auto hex = [](int size, char byte) {
        return QString::fromLatin1(QByteArray(size, byte).toHex().toUpper());
    };
    // 2000 bytes split into two 1000-byte pieces, each written as 2000 hex digits, joined with ||
    // on new lines.
    EXPECT_EQ(Oracle.ScriptBinaryLiteral(QByteArray(2000, 'Z')),
              QStringLiteral("\nHEXTORAW('") + hex(1000, 'Z') + QStringLiteral("'||\n'") + hex(1000, 'Z') +
                  QStringLiteral("')"));
    // Longer than a RAW: a block fills a temporary BLOB and runs the statement with it.
    EXPECT_EQ(Oracle.ScriptBinaryLiteral(QByteArray(2001, 'a')), QString());
    // The BLOB named in the statement is declared, created temporary, filled with 1000 bytes and
    // then the remaining 500, used by the statement and freed before END, all in one block closed
    // by a slash.
    EXPECT_EQ(Oracle.ScriptRowWithLobs(QStringLiteral("insert into t (b) \n  values (pd_lob_0) ;\n"),
                                       {QStringLiteral("pd_lob_0")}, {QByteArray(1500, '\x01')}),
              QStringLiteral("DECLARE\n  pd_lob_0 BLOB;\nBEGIN\n  DBMS_LOB.CREATETEMPORARY(pd_lob_0, TRUE);\n"
                             "  DBMS_LOB.WRITEAPPEND(pd_lob_0, 1000, HEXTORAW('") +
                  hex(1000, '\x01') +
                  QStringLiteral("'));\n  DBMS_LOB.WRITEAPPEND(pd_lob_0, 500, HEXTORAW('") +
                  hex(500, '\x01') +
                  QStringLiteral("'));\ninsert into t (b) \n  values (pd_lob_0) ;\n"
                                 "  DBMS_LOB.FREETEMPORARY(pd_lob_0);\nEND;\n/\n"));
}
