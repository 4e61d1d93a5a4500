// What an Oracle table keeps of a bound value, and what it refuses: the fake client's catalog checked
// by one table of cases (with PENDRAKE_ORACLE_CONNECT the same table runs against a real server, which
// is how the fake's answers were checked), plus keys, NULLs, name case, array errors and transactions.

#include "OracleFixture.h"
#include "model/oracle/UOracleDBHelper.h"

#include <QDateTime>

namespace {

// The kind of bind a case uses; Bind maps each enumerator to one TUniParam setter.
enum class As { Text, Integer, Float, Date, Bytes };

// One catalog case: the column type to create, how its value is bound, and either the text read
// back or the refusal's code.
struct TCase {
    const char* type; // the column's type in CREATE TABLE
    As as;
    // Converted by Bind according to as, for example with toLongLong for As::Integer or
    // toByteArray for As::Bytes.
    QVariant value;
    QString expected; // what SELECT reads back ("<null>"), or the ORA- code of the refusal
};

class OracleCatalogTest : public OracleTest {
protected:
    void SetUp() override {
        OracleTest::SetUp();
        // Only the fake client takes a script. Tests that need other catalog settings call Script
        // again after this empty catalog.
        if (IsFake()) {
            Script(R"({"catalog": {}})");
        }
    }

    // Every enumerator has a branch, so each case's value reaches the statement through exactly
    // one typed setter.
    void Bind(TUniParam* param, As as, const QVariant& value) {
        switch (as) {
        case As::Text:
            param->SetAsString(value.toString());
            break;
        case As::Integer:
            param->SetAsInteger(value.toLongLong());
            break;
        case As::Float:
            param->SetAsFloat(value.toDouble());
            break;
        case As::Date:
            param->SetAsDateTime(value.toDateTime());
            break;
        case As::Bytes:
            param->SetAsBytes(value.toByteArray());
            break;
        }
    }

    // Runs sql; "" when it worked, else the error's text.
    QString Refusal(const QString& sql) {
        try {
            Connection.ExecSQL(sql);
        } catch (const EUniError& e) {
            return e.Message();
        }
        return QString();
    }

    // Rows of a query, cells joined by "|", NULL as "<null>".
    QStringList Rows(const QString& sql) {
        // The query runs on the fixture's own connection, so it sees rows of a transaction still
        // open on it, as the array test depends on.
        TUniQuery select;
        select.Connection = &Connection;
        select.SetSQL(sql);
        select.Open();
        QStringList rows;
        for (; !select.Eof(); select.Next()) {
            QStringList cells;
            for (int i = 0; i < select.FieldCount(); ++i) {
                // IsNull is checked first, so a NULL cell reads as "<null>" and never as
                // AsString's text.
                cells << (select.Fields(i)->IsNull() ? QStringLiteral("<null>")
                                                     : select.Fields(i)->AsString());
            }
            // For example ID 1, A 1 and B NULL give "1|1|<null>".
            rows << cells.join('|');
        }
        select.Close();
        return rows;
    }
};

// Digits("1234567890", 4) is the 40-digit text 1234567890 written four times.
QString Digits(const char* pattern, int times) {
    return QString::fromLatin1(pattern).repeated(times);
}

} // namespace

TEST_F(OracleCatalogTest, ABoundValueIsStoredAsOracleKeepsItOrRefused) {
    // The As::Date case binds this value and expects "2009-03-01 12:05:09" back.
    const QDateTime noon(QDate(2009, 3, 1), QTime(12, 5, 9));
    // The session pins '.' as decimal character and 'YYYY-MM-DD HH24:MI:SS[.FF]' as formats.
    const TCase cases[] = {
        {"VARCHAR2(6)", As::Text, "Müller", "ORA-12899"}, // 7 bytes
        {"VARCHAR2(6 CHAR)", As::Text, "Müller", "Müller"},
        {"VARCHAR2(10)", As::Text, "", "<null>"},
        {"VARCHAR2(10)", As::Text, "  ", "  "},
        {"CHAR(4)", As::Text, "AB", "AB"}, // stored blank-padded; read without the blanks
        {"NUMBER(5,2)", As::Text, "123.456", "123.46"},
        {"NUMBER(4,2)", As::Text, "123.89", "ORA-01438"},
        {"NUMBER(3,2)", As::Text, "9.995", "ORA-01438"},
        {"NUMBER(6,-2)", As::Text, "123.89", "100"},
        {"NUMBER(2)", As::Integer, 100, "ORA-01438"},
        {"NUMBER", As::Text, "3,5", "ORA-01722"},
        {"NUMBER", As::Text, "1e3", "1000"},
        {"NUMBER", As::Text, "+7", "7"},
        {"NUMBER", As::Text, "abc", "ORA-01722"},
        {"NUMBER", As::Text, "", "<null>"},
        {"NUMBER", As::Float, 0.1, "0.1"},
        // 40 digits fit; beyond, the number is rounded to what 20 base-100 digits hold.
        {"NUMBER", As::Text, Digits("1234567890", 4), Digits("1234567890", 4)},
        {"NUMBER", As::Text, "0.1" + Digits("1234567890", 4), "0.1" + Digits("1234567890", 4).left(39)},
        {"NUMBER", As::Text, Digits("1234567890", 4) + "55", "123456789012345678901234567890123456789100"},
        {"NUMBER(38)", As::Text, Digits("9", 39), "ORA-01438"},
        {"DATE", As::Text, "2009-03-01 12:05:09", "2009-03-01 12:05:09"},
        {"DATE", As::Text, "2009-03-01", "2009-03-01 00:00:00"},
        {"DATE", As::Text, "2020-01-01 10:00:00.123", "ORA-01830"},
        {"DATE", As::Text, "2021-02-30 00:00:00", "ORA-01839"},
        {"DATE", As::Text, "2021-01-32 00:00:00", "ORA-01847"},
        {"DATE", As::Text, "2021-13-01 00:00:00", "ORA-01843"},
        {"DATE", As::Text, "0000-00-00 00:00:00", "ORA-01841"},
        {"DATE", As::Text, "2021-01-01 24:00:00", "ORA-01850"},
        {"DATE", As::Text, "2021/01/01 00:00:00", "2021-01-01 00:00:00"},
        {"DATE", As::Date, noon, "2009-03-01 12:05:09"},
        {"DATE", As::Integer, 5, "ORA-00932"},
        {"TIMESTAMP(3)", As::Text, "2021-01-01 10:00:00.12351", "2021-01-01 10:00:00.124"},
        {"RAW(2)", As::Bytes, QByteArray::fromHex("0A1B00"), "ORA-12899"},
        {"RAW(3)", As::Bytes, QByteArray::fromHex("0A1B00"), "0A1B00"},
    };
    Connect();
    for (const TCase& c : cases) {
        // Each failure is labelled with the column type and the value, for example "NUMBER(5,2) <-
        // 123.456".
        SCOPED_TRACE(QStringLiteral("%1 <- %2").arg(c.type, c.value.toString()).toStdString());
        // Each case gets a new table, so no row or column type of the case before carries over.
        ExecQuietly("DROP TABLE PD_CAT");
        // If the column type itself cannot be created, the rest of the table of cases is
        // meaningless, so the test stops.
        ASSERT_EQ(Refusal(QStringLiteral("CREATE TABLE PD_CAT (V %1)").arg(c.type)), "");
        TUniQuery insert;
        insert.Connection = &Connection;
        insert.SetSQL("INSERT INTO PD_CAT (V) VALUES (:V)");
        Bind(insert.ParamByName("V"), c.as, c.value);
        QString refused;
        try {
            insert.Execute();
        } catch (const EUniError& e) {
            // "ORA-" plus five digits is nine characters, so a refusal is compared by its code
            // alone, for example "ORA-12899".
            refused = e.Message().left(9);
        }
        const QString& expected = c.expected;
        // A refused INSERT must leave no row behind. NUMBER(4,2) holds at most 99.99, so 123.89
        // gives ORA-01438 and COUNT(*) stays "0".
        if (expected.startsWith("ORA-")) {
            EXPECT_EQ(refused, expected);
            EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PD_CAT"), "0");
            continue;
        }
        // An accepted value must come back as exactly one row. NUMBER(5,2) rounds 123.456 to
        // "123.46", and an empty text is stored as NULL and read as "<null>".
        EXPECT_EQ(refused, "");
        EXPECT_EQ(Rows("SELECT V FROM PD_CAT"), QStringList{expected});
    }
    ExecQuietly("DROP TABLE PD_CAT");
}

TEST_F(OracleCatalogTest, KeysAndNotNullColumnsRefuseRowsAsOracleDoes) {
    Connect();
    ExecQuietly("DROP TABLE PD_KEYS");
    // ID is the primary key and (A, B) is a second unique key, so a row can clash on either.
    ASSERT_EQ(Refusal("CREATE TABLE PD_KEYS (ID NUMBER(5) NOT NULL, A NUMBER, B VARCHAR2(5), "
                      "CONSTRAINT PK_PD_KEYS PRIMARY KEY (ID), CONSTRAINT UQ_PD_KEYS UNIQUE (A, B))"),
              "");
    struct Step {
        const char* sql;
        const char* error; // start of the refusal, "" for none
    };
    // The steps run in order on one table, so each step sees the rows the earlier ones left. (5,
    // 5, '') is accepted because '' is stored as NULL, which makes (5, NULL) a new key pair.
    for (const Step& s : {
             Step{"INSERT INTO PD_KEYS (ID, A, B) VALUES (1, 1, NULL)", ""},
             Step{"INSERT INTO PD_KEYS (ID, A, B) VALUES (1, 2, NULL)", "ORA-00001: unique constraint ("},
             // Some key columns NULL: a duplicate when the others are equal; all NULL: never.
             Step{"INSERT INTO PD_KEYS (ID, A, B) VALUES (2, 1, NULL)", "ORA-00001: unique constraint ("},
             Step{"INSERT INTO PD_KEYS (ID, A, B) VALUES (3, NULL, NULL)", ""},
             Step{"INSERT INTO PD_KEYS (ID, A, B) VALUES (4, NULL, NULL)", ""},
             Step{"INSERT INTO PD_KEYS (ID, A, B) VALUES (NULL, 5, 'x')",
                  "ORA-01400: cannot insert NULL into ("},
             Step{"INSERT INTO PD_KEYS (ID, A, B) VALUES (5, 5, '')", ""},
             Step{"UPDATE PD_KEYS SET ID = NULL WHERE ID = 5", "ORA-01407: cannot update ("},
             Step{"UPDATE PD_KEYS SET ID = 1 WHERE ID = 5", "ORA-00001: unique constraint ("},
             Step{"UPDATE PD_KEYS SET B = 'y' WHERE ID = 5", ""},
             Step{"DELETE FROM PD_KEYS WHERE ID = 4", ""},
         }) {
        SCOPED_TRACE(s.sql);
        const QString refusal = Refusal(s.sql);
        // An empty error text means the statement must succeed; otherwise the refusal only has to
        // start with the given prefix.
        EXPECT_TRUE(*s.error == '\0' ? refusal.isEmpty() : refusal.startsWith(s.error))
            << refusal.toStdString();
    }
    // The NOT NULL refusal names the column with the table, quoted as "PD_KEYS"."ID".
    EXPECT_TRUE(Refusal("INSERT INTO PD_KEYS (ID) VALUES (NULL)").contains("\"PD_KEYS\".\"ID\")"));
    // ID 2 was never inserted and ID 4 was deleted; ID 5's B went from NULL to 'y'.
    EXPECT_EQ(Rows("SELECT ID, A, B FROM PD_KEYS ORDER BY ID"),
              QStringList({"1|1|<null>", "3|<null>|<null>", "5|5|y"}));
    ExecQuietly("DROP TABLE PD_KEYS");
}

TEST_F(OracleCatalogTest, NamesFollowOraclesCaseAndLengthRules) {
    Connect();
    // The lower-case table can only be dropped under its quoted name, since an unquoted name is
    // folded to upper case.
    ExecQuietly("DROP TABLE \"pd_lower\"");
    ExecQuietly("DROP TABLE PD_UPPER");
    ASSERT_EQ(Refusal("CREATE TABLE \"pd_lower\" (\"name\" VARCHAR2(5))"), "");
    // Unquoted, pd_upper and Name are stored as PD_UPPER and NAME, so both "PD_UPPER" and PD_Upper
    // reach this table later.
    ASSERT_EQ(Refusal("CREATE TABLE pd_upper (Name VARCHAR2(5))"), "");
    struct Case {
        QString sql;
        const char* error;
    };
    const Case cases[] = {
        {"INSERT INTO \"pd_lower\" (\"name\") VALUES ('a')", ""},
        {"INSERT INTO pd_lower (\"name\") VALUES ('a')", "ORA-00942"},
        {"INSERT INTO \"pd_lower\" (name) VALUES ('a')", "ORA-00904"},
        {"INSERT INTO PD_Upper (NAME) VALUES ('b')", ""},
        {"INSERT INTO \"PD_UPPER\" (\"NAME\") VALUES ('c')", ""},
        {"INSERT INTO \"pd_upper\" (NAME) VALUES ('d')", "ORA-00942"},
        {"INSERT INTO PD_UPPER (\"name\") VALUES ('e')", "ORA-00904"},
        {"CREATE TABLE PD_UPPER (X NUMBER)", "ORA-00955"},
        {"CREATE TABLE \"\" (X NUMBER)", "ORA-01741"},
        {"CREATE TABLE " + QString(129, 'T') + " (X NUMBER)", "ORA-00972"},
        {"CREATE TABLE PD_RESERVED (date DATE)", "ORA-00904"},
        {"CREATE INDEX PD_UPPER_IX ON PD_UPPER (NAME)", ""},
        {"CREATE INDEX PD_UPPER_IX2 ON PD_UPPER (NAME)", "ORA-01408"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        // left(9) of an accepted statement's empty result is empty, so it matches the "" error.
        // The 129-character name is refused as too long.
        EXPECT_EQ(Refusal(c.sql).left(9), QString::fromLatin1(c.error));
    }
    // Only the quoted insert reached pd_lower.
    EXPECT_EQ(Rows("SELECT \"name\" FROM \"pd_lower\""), QStringList({"a"}));
    // 'b' and 'c' went in under upper-case names; 'd' and 'e' were refused.
    EXPECT_EQ(Rows("SELECT name FROM pd_upper ORDER BY name"), QStringList({"b", "c"}));
    ExecQuietly("DROP TABLE \"pd_lower\"");
    ExecQuietly("DROP TABLE PD_UPPER");
}

TEST_F(OracleCatalogTest, ArrayRowsFailAloneAndARollbackUndoesTheRest) {
    Connect();
    ExecQuietly("DROP TABLE PD_ARR");
    ASSERT_EQ(Refusal("CREATE TABLE PD_ARR (ID NUMBER(3) PRIMARY KEY, NAME VARCHAR2(3))"), "");
    TUniQuery insert;
    insert.Connection = &Connection;
    insert.SetSQL("INSERT INTO PD_ARR (ID, NAME) VALUES (:ID, :NAME)");
    TUniParam* id = insert.ParamByName("ID");
    TUniParam* name = insert.ParamByName("NAME");
    // The types are set before the value counts, so each of the five slots takes an integer or a
    // string.
    id->DataType = ftInteger;
    name->DataType = ftString;
    id->SetValueCount(5);
    name->SetValueCount(5);
    const QStringList names = {"a", "b", "long", "d", "e"};
    for (int i = 0; i < 5; ++i) {
        // IDs run 1, 2, 3, 4, 1, so row 4 clashes with row 0 on the key, and row 2's "long" is 4
        // characters for a VARCHAR2(3).
        id->SetItem(i, qlonglong(i == 4 ? 1 : i + 1)); // the last row repeats the first key
        name->SetItem(i, names[i]);
    }
    Connection.StartTransaction();
    // The batch as a whole throws, yet the rows that did fit stay inserted.
    EXPECT_THROW(insert.Execute(5, 0), EUniError);
    std::vector<int> failed;
    // Each entry pairs a zero-based row index with its own message: 2 for the overlong name, 4 for
    // the duplicate key.
    for (const auto& [row, message] : insert.RowErrors()) {
        failed.push_back(row);
        EXPECT_TRUE(message.startsWith(row == 2 ? "ORA-12899" : "ORA-00001")) << message.toStdString();
    }
    EXPECT_EQ(failed, std::vector<int>({2, 4}));
    // Five rows minus the two refused ones leave 3.
    EXPECT_EQ(insert.RowsAffected(), 3);
    // Rows uses the same connection, so it sees these uncommitted rows.
    EXPECT_EQ(Rows("SELECT ID, NAME FROM PD_ARR ORDER BY ID"), QStringList({"1|a", "2|b", "4|d"}));
    // The rollback takes back all three rows that were accepted, not only the failed ones.
    Connection.Rollback();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PD_ARR"), "0");
    ExecQuietly("DROP TABLE PD_ARR");
}

TEST_F(OracleCatalogTest, TextsBecomeNumbersAndDatesOnlyUnderTheSessionsSettings) {
    // A real server's defaults can't be set from here, so only the fake runs this.
    if (!IsFake()) {
        GTEST_SKIP() << "the settings before the session's own are the server's";
    }
    // A server whose territory uses ',' as decimal character, and a session whose ALTER SESSION the
    // script answers, so that the server's defaults stay.
    Script(R"({"catalog": {"numericCharacters": ",."},
               "statements": [{"match": "ALTER SESSION SET NLS_NUMERIC_CHARACTERS"}]})");
    Connect();
    ASSERT_EQ(Refusal("CREATE TABLE PD_NLS (N NUMBER(4,2), D DATE)"), "");
    TUniQuery insert;
    insert.Connection = &Connection;
    insert.SetSQL("INSERT INTO PD_NLS (N, D) VALUES (:N, :D)");
    struct Case {
        const char* number;
        const char* date;
        const char* error;
    };
    for (const Case& c : {Case{"3.5", "", "ORA-01722"}, Case{"3,5", "", ""},
                          Case{"", "2021-01-01 00:00:00", "ORA-01861"}, Case{"", "01-JAN-21", ""}}) {
        SCOPED_TRACE(std::string(c.number) + " " + c.date);
        // The same parameters are reused each round, and the empty text binds NULL to the other
        // column. Under ',' as decimal, "3.5" is refused and "3,5" stored, and only the DD-MON-YY
        // date text is accepted.
        insert.ParamByName("N")->SetAsString(c.number);
        insert.ParamByName("D")->SetAsString(c.date);
        QString refused;
        try {
            insert.Execute();
        } catch (const EUniError& e) {
            refused = e.Message().left(9);
        }
        EXPECT_EQ(refused, QString::fromLatin1(c.error));
    }
    // The stored 3,5 reads back as "3.5", and 01-JAN-21 reads back as 2021-01-01 00:00:00.
    EXPECT_EQ(Rows("SELECT N, D FROM PD_NLS ORDER BY N"),
              QStringList({"3.5|<null>", "<null>|2021-01-01 00:00:00"}));
}

TEST_F(OracleCatalogTest, TextForNationalColumnsSurvivesADatabaseSetThatLacksItsCharacters) {
    if (!IsFake()) {
        GTEST_SKIP() << "needs a server whose database character set is WE8MSWIN1252";
    }
    // Without the national form the text passes through the database set on its way into the N-column
    // (the check that calls that a violation is off here, to show the loss).
    Script(R"({"catalog": {"charset": "WE8MSWIN1252", "nationalFormCheck": false}})");
    Connect();
    ASSERT_EQ(Refusal("CREATE TABLE PD_NAT (K NUMBER(1), V VARCHAR2(40 CHAR), N NVARCHAR2(20), C NCLOB)"),
              "");
    // ü, ß and € exist in the database set, while the two Japanese characters and the emoji do
    // not.
    const QString text = QStringLiteral("Grüße € 日本 😀");
    TUniQuery insert;
    insert.Connection = &Connection;
    insert.SetSQL("INSERT INTO PD_NAT (K, V, N, C) VALUES (:K, :V, :N, :C)");
    // Key 1 binds without the national form, key 2 with it. V is a VARCHAR2, so its value goes
    // through the database set either way.
    for (const bool national : {false, true}) {
        insert.ParamByName("K")->SetAsInteger(national ? 2 : 1);
        insert.ParamByName("V")->SetAsWideString(text);
        insert.ParamByName("N")->SetAsWideString(text);
        insert.ParamByName("N")->National = national;
        // 400 repeats make the value long enough to be sent as a LOB and not as a short text.
        insert.ParamByName("C")->LoadFromText(text.repeated(400), ftWideMemo); // a temporary LOB
        insert.ParamByName("C")->National = national;
        insert.Execute();
    }
    // Each character the set lacks becomes ¿: two for the Japanese pair and one for the emoji.
    const QString lost = QStringLiteral("Grüße € ¿¿ ¿");
    EXPECT_EQ(Rows("SELECT K, V, N FROM PD_NAT ORDER BY K"),
              QStringList({"1|" + lost + "|" + lost, "2|" + lost + "|" + text}));
    EXPECT_EQ(Rows("SELECT C FROM PD_NAT ORDER BY K"), QStringList({lost.repeated(400), text.repeated(400)}));
    // Only the national round logs a bind form, one line each for :N and :C.
    EXPECT_EQ(Log("bind-form"), QStringList({"bind-form :N nchar", "bind-form :C nchar"}));

    // Literals, as scripts write them: a plain one passes through the database set, the national
    // literal does not (up to an NCLOB longer than any NVARCHAR2 expression).
    const TOracleDBHelper helper;
    // Key 3 writes plain literals into N and C; key 4 writes national ones, with C given the
    // 400-fold national literal.
    for (const auto& [key, literal] :
         {std::pair{3, helper.ScriptTextLiteral(text)}, std::pair{4, helper.NationalTextLiteral(text)}}) {
        ASSERT_EQ(
            Refusal(QStringLiteral("INSERT INTO PD_NAT (K, N, C) VALUES (%1, %2, %3)")
                        .arg(key)
                        .arg(literal, key == 3 ? literal : helper.NationalTextLiteral(text.repeated(400)))),
            "");
    }
    // The plain literal at key 3 loses the same characters as the plain bind at key 1.
    EXPECT_EQ(Rows("SELECT K, N FROM PD_NAT ORDER BY K"),
              QStringList({"1|" + lost, "2|" + text, "3|" + lost, "4|" + text}));
    // value(3) is the fourth row, key 4, whose NCLOB kept all 400 repeats.
    EXPECT_EQ(Rows("SELECT C FROM PD_NAT ORDER BY K").value(3), text.repeated(400));
}

TEST_F(OracleCatalogTest, AMergeOnAKeyInsertsOnceAndThenUpdates) {
    Connect();
    ExecQuietly("DROP TABLE PD_MERGE");
    ASSERT_EQ(Refusal("CREATE TABLE PD_MERGE (K NUMBER(3) PRIMARY KEY, V VARCHAR2(5) NOT NULL)"), "");
    TUniQuery merge;
    merge.Connection = &Connection;
    // :K and :V each appear twice in the statement, and one value fills both places.
    merge.SetSQL("MERGE INTO PD_MERGE USING dual ON (\"K\"=:K)\r\nWHEN MATCHED THEN UPDATE SET \"V\"=:V\r\n"
                 "WHEN NOT MATCHED THEN INSERT (\"K\",\"V\")\r\nVALUES (:K,:V)");
    struct Step {
        qint64 key;
        const char* value;
        const char* error;
    };
    // Key 1 first inserts 'a', then updates it to 'b'. Setting key 2's V to '' updates it to NULL
    // and is refused with ORA-01407, while inserting key 3 with '' gives ORA-01400, and "long!!"
    // is 6 characters for a VARCHAR2(5).
    for (const Step& s : {Step{1, "a", ""}, Step{1, "b", ""}, Step{2, "c", ""}, Step{2, "", "ORA-01407"},
                          Step{3, "", "ORA-01400"}, Step{4, "long!!", "ORA-12899"}}) {
        SCOPED_TRACE(s.key);
        merge.ParamByName("K")->SetAsInteger(s.key);
        merge.ParamByName("V")->SetAsString(s.value);
        QString refused;
        try {
            merge.Execute();
            // A successful merge takes either the insert branch or the update branch, never both,
            // so it touches exactly one row.
            EXPECT_EQ(merge.RowsAffected(), 1);
        } catch (const EUniError& e) {
            refused = e.Message().left(9);
        }
        EXPECT_EQ(refused, QString::fromLatin1(s.error));
    }
    // Only the accepted steps left rows behind, and key 2 kept its 'c'.
    EXPECT_EQ(Rows("SELECT K, V FROM PD_MERGE ORDER BY K"), QStringList({"1|b", "2|c"}));
    ExecQuietly("DROP TABLE PD_MERGE");
}
