/*
 * Writing tests for the Oracle provider, run through the OracleTest fixture: named binds, array
 * inserts with per-row errors, 100 KB LOBs, transaction calls, scripts, metadata, the loader, and
 * the writer built by the convert-object factory. On the fake, tests check the lines the client
 * library logged, such as bind, prepare, execute iters=N, commit and rollback. On a real server
 * the same writes are read back with SELECT, and the tables are dropped afterwards. Some fake
 * scripts inject errors at given array indexes, so the batch-error path runs without a server.
 */
#include "OracleFixture.h"

#include "dac/UUniLoader.h"
#include "dac/UUniMetaData.h"
#include "dac/UUniScript.h"
#include "dac/UVirtualTable.h"
#include "model/UTableStruct.h"
#include "plugin/UDBConvertObjectFactory.h"
#include "write/UUniDBWriter.h"

#include <set>

namespace {

// Escapes backslash first, then newline and tab, giving text in the form the fake writes its LOB
// binds. Backslash must go first, or the backslashes added for \n and \t would be doubled again;
// "a\n" becomes a, backslash, n.
QString Escaped(const QString& text) {
    return QString(text).replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t");
}

} // namespace

TEST_F(OracleTest, NamedBindsOfEveryWriterTypeWithNulls) {
    Connect();
    ExecQuietly("DROP TABLE PD_BINDS");
    // One column per kind of bind the test sets: number, text, integer, float, text-to-date, date,
    // raw, CLOB, NCLOB and BLOB.
    Connection.ExecSQL(
        "CREATE TABLE PD_BINDS (K NUMBER(2), S VARCHAR2(50 CHAR), I NUMBER(19), F NUMBER, D DATE, "
        "DT DATE, B RAW(10), C CLOB, NC NCLOB, BL BLOB)");
    TUniQuery insert;
    insert.Connection = &Connection;
    // D is bound as text and converted by TO_DATE in the statement, while DT is bound as a date
    // value. So the fake logs D quoted and DT bare.
    insert.SetSQL("INSERT INTO PD_BINDS (K, S, I, F, D, DT, B, C, NC, BL) VALUES (:K, :S, :I, :F, "
                  "TO_DATE(:D, 'YYYY-MM-DD HH24:MI:SS'), :DT, :B, :C, :NC, :BL)");
    // Prepared once; the same statement then runs twice, first with values and then with NULLs.
    insert.Prepare();
    insert.ParamByName("K")->SetAsInteger(1);
    insert.ParamByName("S")->SetAsWideString("Grüße\tx");
    // -9007199254740993 lies beyond the integers a double holds exactly, so the stored value shows
    // whether the bind kept all 64 bits.
    insert.ParamByName("I")->SetAsInteger(-9007199254740993LL);
    insert.ParamByName("F")->SetAsFloat(0.1);
    insert.ParamByName("D")->SetAsString("2009-03-01 14:05:09");
    insert.ParamByName("DT")->SetAsDateTime(QDateTime(QDate(2009, 3, 1), QTime(14, 5, 9)));
    insert.ParamByName("B")->SetAsBytes(QByteArray::fromHex("0A1B00"));
    insert.ParamByName("C")->LoadFromText("clob text", ftOraClob);
    insert.ParamByName("NC")->LoadFromText("ñ", ftWideMemo);
    insert.ParamByName("BL")->LoadFromBytes(QByteArray::fromHex("00FF"), ftOraBlob);
    insert.Execute();
    // Clearing every parameter and then setting only K makes the second row NULL in all columns
    // but K.
    for (int i = 0; i < insert.ParamCount(); ++i) {
        insert.Params(i)->Clear();
    }
    insert.ParamByName("K")->SetAsInteger(2);
    insert.Execute();
    // RowsAffected reflects the last Execute, a single row.
    EXPECT_EQ(insert.RowsAffected(), 1);

    const QStringList names = {"K", "S", "I", "F", "D", "DT", "B", "C", "NC", "BL"};
    const QStringList first = {"1",
                               "Grüße\tx",
                               "-9007199254740993",
                               "0.1",
                               "2009-03-01 14:05:09",
                               "2009-03-01 14:05:09",
                               "0A1B00",
                               "clob text",
                               "ñ",
                               "00FF"};
    if (IsFake()) {
        // How the fake logs each bind, in column order: numbers bare, text quoted with the tab
        // escaped, F as the text '0.1', DT bare, and RAW and BLOB as hex.
        const QStringList logged = {"1",          "'Grüße\\tx'",           "-9007199254740993",
                                    "'0.1'",      "'2009-03-01 14:05:09'", "2009-03-01 14:05:09",
                                    "hex:0A1B00", "'clob text'",           "'ñ'",
                                    "hex:00FF"};
        QStringList expected;
        for (int i = 0; i < names.size(); ++i) {
            // Both executes are single-row, so every bind line carries row index 0. The second run
            // logs 2 for K and NULL for the rest.
            expected << QStringLiteral("bind 0 :%1 %2").arg(names[i], logged[i]);
        }
        for (int i = 0; i < names.size(); ++i) {
            expected << QStringLiteral("bind 0 :%1 %2").arg(names[i], i == 0 ? "2" : "NULL");
        }
        EXPECT_EQ(Log("bind"), expected);
        return;
    }
    TUniQuery select;
    select.Connection = &Connection;
    // D goes back through TO_CHAR so its text compares with the same format it was written in.
    select.SetSQL(
        "SELECT K, S, I, F, TO_CHAR(D, 'YYYY-MM-DD HH24:MI:SS'), DT, B, C, NC, BL FROM PD_BINDS ORDER BY K");
    select.Open();
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(select.Fields(i)->AsString(), first[i]) << qPrintable(names[i]);
    }
    select.Next();
    // Starts at 1 because K holds 2 in the second row.
    for (int i = 1; i < names.size(); ++i) {
        EXPECT_TRUE(select.Fields(i)->IsNull()) << qPrintable(names[i]);
    }
    select.Close();
    ExecQuietly("DROP TABLE PD_BINDS");
}

TEST_F(OracleTest, ArrayInsertReportsTheFailingRowAndWritesTheOthers) {
    if (IsFake()) {
        // The fake refuses array index 516 (ID 517) with a column-size error. On a server, NAME
        // VARCHAR2(10) refuses the 11-character value itself.
        Script(R"js({"statements": [{"match": "INSERT INTO PD_ARRAY", "rowErrors": {"516":
            "ORA-12899: value too large for column \"SCOTT\".\"PD_ARRAY\".\"NAME\" (actual: 11, maximum: 10)"}}]})js");
    }
    Connect();
    ExecQuietly("DROP TABLE PD_ARRAY");
    Connection.ExecSQL("CREATE TABLE PD_ARRAY (ID NUMBER(6), NAME VARCHAR2(10))");
    TUniQuery insert;
    insert.Connection = &Connection;
    insert.SetSQL("INSERT INTO PD_ARRAY (ID, NAME) VALUES (:ID, :NAME)");
    TUniParam* id = insert.ParamByName("ID");
    TUniParam* name = insert.ParamByName("NAME");
    // Each parameter gets a type and room for 1000 values; SetItem fills index i with ID i+1.
    id->DataType = ftInteger;
    name->DataType = ftString;
    id->SetValueCount(1000);
    name->SetValueCount(1000);
    for (int i = 0; i < 1000; ++i) {
        id->SetItem(i, qlonglong(i + 1));
        // Only index 516 gets 11 characters, one more than the column holds; every other name is
        // "row N" with N = i+1.
        name->SetItem(i, i == 516 ? QStringLiteral("ELEVENCHARS") : QStringLiteral("row %1").arg(i + 1));
    }
    try {
        // Sends 1000 rows from offset 0 in one call. The failing row makes it throw that row's
        // error, yet the other 999 rows are written.
        insert.Execute(1000, 0);
        ADD_FAILURE() << "row 517 was accepted";
    } catch (const EUniError& e) {
        EXPECT_EQ(e.ErrorCode(), 12899);
        EXPECT_TRUE(e.Message().startsWith("ORA-12899: value too large for column"))
            << qPrintable(e.Message());
    }
    // Pairs of zero-based row index and message, one for each refused row.
    const auto errors = insert.RowErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().first, 516);
    EXPECT_TRUE(errors.front().second.contains("(actual: 11, maximum: 10)"))
        << qPrintable(errors.front().second);
    EXPECT_EQ(insert.RowsAffected(), 999);
    // Asking for more rows than the parameters hold is refused before anything is sent.
    EXPECT_THROW(insert.Execute(10, 995), EUniError);
    if (IsFake()) {
        EXPECT_EQ(Log("execute iters=1000"), QStringList({"execute iters=1000 batch-errors"}));
        const QStringList binds = Log("bind");
        // One bind line per parameter per row, ID then NAME: 2000 lines, with row i's lines at 2i
        // and 2i+1.
        ASSERT_EQ(binds.size(), 2000);
        EXPECT_EQ(binds[2 * 516], "bind 516 :ID 517");
        EXPECT_EQ(binds[2 * 516 + 1], "bind 516 :NAME 'ELEVENCHARS'");
        EXPECT_EQ(binds[1999], "bind 999 :NAME 'row 1000'");
        const QStringList all = Log();
        // Finds the row error line so the next line can be checked for the commit.
        const qsizetype failed = all.indexOf(QRegularExpression("row-error 516 ORA-12899: .*"));
        ASSERT_GE(failed, 0);
        EXPECT_EQ(all.value(failed + 1), "commit"); // the 999 other rows are written
        return;
    }
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PD_ARRAY"), "999");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PD_ARRAY WHERE ID = 517"), "0");
    ExecQuietly("DROP TABLE PD_ARRAY");
}

TEST_F(OracleTest, LargeObjectsOf100KilobytesTravelWhole) {
    // The phrase is 11 characters and 16 UTF-8 bytes, since ü, ß, ñ take two bytes and € three.
    // Repeating it 100*1024/16+1 = 6401 times gives 102416 bytes, just over 100 KB, as the assert
    // checks.
    const QString text = QStringLiteral("Grüße ñ € \n").repeated(100 * 1024 / 16 + 1);
    QByteArray bytes(100 * 1024, '\0');
    for (int i = 0; i < bytes.size(); ++i) {
        // Byte i is i mod 251, so a dropped, repeated or shifted chunk changes what is compared.
        bytes[i] = static_cast<char>(i % 251);
    }
    ASSERT_GT(text.toUtf8().size(), 100 * 1024);
    if (IsFake()) {
        Script(QStringLiteral(R"({"statements": [{"match": "SELECT C, B FROM PD_LOBS",
                  "columns": [{"name": "C", "type": "CLOB"}, {"name": "B", "type": "BLOB"}],
                  "rows": [["%1", "%2"]]}]})")
                   .arg(QString(text).replace("\n", "\\n"), QString::fromLatin1(bytes.toHex()))
                   .toUtf8());
    }
    Connect();
    ExecQuietly("DROP TABLE PD_LOBS");
    Connection.ExecSQL("CREATE TABLE PD_LOBS (K NUMBER(1), C CLOB, B BLOB)");
    TUniQuery insert;
    insert.Connection = &Connection;
    insert.SetSQL("INSERT INTO PD_LOBS (K, C, B) VALUES (1, :C, :B)");
    insert.ParamByName("C")->LoadFromText(text, ftOraClob);
    insert.ParamByName("B")->LoadFromBytes(bytes, ftOraBlob);
    insert.Execute();
    if (IsFake()) {
        // The fake logs the CLOB with the escapes Escaped applies and the BLOB as uppercase hex,
        // each as one line.
        EXPECT_EQ(Log("bind"),
                  QStringList({"bind 0 :C clob:'" + Escaped(text) + "'",
                               "bind 0 :B blob:" + QString::fromLatin1(bytes.toHex().toUpper())}));
    }
    TUniQuery select;
    select.Connection = &Connection;
    select.SetSQL("SELECT C, B FROM PD_LOBS");
    select.Open();
    ASSERT_FALSE(select.Eof());
    // The whole value must come back, not only its first buffer's worth.
    EXPECT_TRUE(select.Fields(0)->AsString() == text) << "CLOB differs";
    EXPECT_TRUE(select.Fields(1)->AsBytes() == bytes) << "BLOB differs";
    select.Close();
    ExecQuietly("DROP TABLE PD_LOBS");
}

TEST_F(OracleTest, CommitsAndRollbacksHappenAtTheirCalls) {
    Connect();
    ExecQuietly("DROP TABLE PD_TX");
    Connection.ExecSQL("CREATE TABLE PD_TX (ID NUMBER)");
    // The log starts after the CREATE, so the expected call list begins with the first
    // transaction.
    ClearLog();
    Connection.StartTransaction();
    Connection.ExecSQL("INSERT INTO PD_TX VALUES (1)");
    Connection.Rollback();
    Connection.StartTransaction();
    Connection.ExecSQL("INSERT INTO PD_TX VALUES (2)");
    Connection.ExecSQL("INSERT INTO PD_TX VALUES (3)");
    EXPECT_TRUE(Connection.InTransaction());
    Connection.Commit();
    EXPECT_FALSE(Connection.InTransaction());
    Connection.ExecSQL("INSERT INTO PD_TX VALUES (4)"); // no transaction: written at once
    Connection.StartTransaction();
    Connection.ExecSQL("INSERT INTO PD_TX VALUES (5)");
    Connection.Disconnect(); // an unfinished transaction is discarded, not committed by the logoff
    if (IsFake()) {
        QStringList calls = Log();
        // Prepare lines are dropped, leaving executes and transaction calls. Inserts inside a
        // transaction wait for its Commit or Rollback, while insert 4, outside one, is followed by
        // its own commit.
        calls.removeIf([](const QString& line) { return line.startsWith("prepare"); });
        EXPECT_EQ(calls, QStringList({"execute iters=1", "rollback", "execute iters=1", "execute iters=1",
                                      "commit", "execute iters=1", "commit", "execute iters=1", "rollback",
                                      "logoff", "detach"}));
        return;
    }
    Connect();
    // On a server only 2, 3 and 4 remain: 1 was rolled back and 5 discarded at disconnect.
    EXPECT_EQ(Scalar("SELECT LISTAGG(ID, ',') WITHIN GROUP (ORDER BY ID) FROM PD_TX"), "2,3,4");
    ExecQuietly("DROP TABLE PD_TX");
}

TEST_F(OracleTest, ScriptsMetadataAndLoaderGoThroughTheProvider) {
    UseFake();
    // The fake answers any statement containing FROM ALL_TABLES with one row whose first column is
    // null.
    Script(R"({"statements": [{"match": "FROM ALL_TABLES", "columns": [
                 {"name": "TABLE_CATALOG", "type": "VARCHAR2", "size": 1},
                 {"name": "TABLE_SCHEMA", "type": "VARCHAR2", "size": 128},
                 {"name": "TABLE_NAME", "type": "VARCHAR2", "size": 128},
                 {"name": "TABLE_TYPE", "type": "VARCHAR2", "size": 5}],
               "rows": [[null, "SCOTT", "EMP", "TABLE"]]}]})");
    Connect();
    ClearLog();
    TUniScript script;
    script.Connection = &Connection;
    // The trigger is a PL/SQL block closed by a slash line. The expected prepares show it sent
    // whole with its inner semicolons and END;, while the plain statements lose their trailing
    // semicolon; newlines appear as \n in the log.
    script.SQL = "CREATE TABLE PD_S (A NUMBER);\n"
                 "CREATE OR REPLACE TRIGGER PD_S_T BEFORE INSERT ON PD_S FOR EACH ROW\nBEGIN\n"
                 "  :NEW.A := NVL(:NEW.A, 0);\nEND;\n/\n"
                 "INSERT INTO PD_S VALUES (2);\n";
    script.Execute();
    EXPECT_EQ(Log("prepare"),
              QStringList({"prepare CREATE TABLE PD_S (A NUMBER)",
                           "prepare CREATE OR REPLACE TRIGGER PD_S_T BEFORE INSERT ON PD_S FOR EACH "
                           "ROW\\nBEGIN\\n  :NEW.A := NVL(:NEW.A, 0);\\nEND;",
                           "prepare INSERT INTO PD_S VALUES (2)"}));

    ClearLog();
    TUniMetaData metaData;
    metaData.Connection = &Connection;
    metaData.MetaDataKind = "Tables";
    // The two restrictions reach the server as binds :P1 and :P2 rather than as literal text.
    metaData.Restrictions.SetValues("TABLE_SCHEMA", "SCOTT");
    metaData.Restrictions.SetValues("TABLE_NAME", "EMP");
    metaData.Open();
    ASSERT_EQ(metaData.Rows().RecordCount(), 1);
    EXPECT_EQ(metaData.Rows().AsString(0, "TABLE_NAME"), "EMP");
    // The null TABLE_CATALOG reads as an invalid QVariant, not as empty text.
    EXPECT_FALSE(metaData.Rows().Value(0, 0).isValid());
    EXPECT_EQ(Log("bind"), QStringList({"bind 0 :P1 'SCOTT'", "bind 0 :P2 'EMP'"}));

    ClearLog();
    // Three rows in memory, the second with a NULL name, for the loader to insert.
    TVirtualTable rows;
    rows.AddField("ID", ftInteger);
    rows.AddField("NAME", ftString, 10);
    rows.Open();
    for (int i = 1; i <= 3; ++i) {
        rows.Append();
        rows.SetValue(0, qlonglong(i));
        rows.SetValue(1, i == 2 ? QVariant() : QVariant(QStringLiteral("n%1").arg(i)));
    }
    TUniLoader loader;
    loader.Connection = &Connection;
    // The quoted table name is used as given, and the loader quotes the column names itself.
    loader.TableName = "\"PD_L\"";
    loader.LoadFromDataSet(rows);
    EXPECT_EQ(Log("prepare"),
              QStringList({"prepare INSERT INTO \"PD_L\" (\"ID\", \"NAME\") VALUES (:P1, :P2)"}));
    // All three rows go in one array execute with batch errors on.
    EXPECT_EQ(Log("execute"), QStringList({"execute iters=3 batch-errors"}));
    EXPECT_EQ(Log("bind").mid(2, 2), QStringList({"bind 1 :P1 2", "bind 1 :P2 NULL"}));
    // The loader ends its work with a commit.
    EXPECT_EQ(Log().last(), "commit");
}

// The Oracle writer's arrays against the server (or the fake scripted like it): rows 3, 1000 and 2401
// of 2500 are refused, each for its own reason, in the first, the first and the third array; the
// other rows are written and committed.
TEST_F(OracleTest, WriterArraysRefuseOnlyTheRowsTheServerRefuses) {
    Connect();
    ExecQuietly("DROP TABLE PD_ARRAYS");
    Connection.ExecSQL("CREATE TABLE PD_ARRAYS (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(20) NOT NULL)");
    // The fake reads its script when a connection opens, so the table is created first, then the
    // connection is reopened after scripting.
    if (IsFake()) {
        Connection.Disconnect();
        // Keys are zero-based row numbers: 2 is row 3, 999 is row 1000 and 2400 is row 2401.
        Script(R"json({"statements": [{"match": "insert into \"PD_ARRAYS\"", "rowErrors": {
            "2": "ORA-00001: unique constraint (SCOTT.SYS_C0012345) violated",
            "999": "ORA-12899: value too large for column \"SCOTT\".\"PD_ARRAYS\".\"NAME\" (actual: 25, maximum: 20)",
            "2400": "ORA-01400: cannot insert NULL into (\"SCOTT\".\"PD_ARRAYS\".\"NAME\")"}}]})json");
        Connect();
    }
    TTableStruct table;
    table.SetDBType(QStringLiteral("Oracle"));
    table.TableName = QStringLiteral("PD_ARRAYS");
    table.LoadType = QStringLiteral("Append");
    // Two columns with their field type and Oracle type; the fake matches the writer's insert by
    // this table name.
    for (const auto& [name, type, dbType] :
         {std::tuple{"ID", ftInteger, "NUMBER(10)"}, std::tuple{"NAME", ftString, "VARCHAR2(20)"}}) {
        table.FieldNames.Add(QString::fromLatin1(name));
        table.FieldTypes.SetType(QString::fromLatin1(name), type);
        table.FieldDBTypes.SetValues(QString::fromLatin1(name), QString::fromLatin1(dbType));
    }
    TDBConvertObjectFactory factory;
    factory.SetConnection(&Connection);
    std::unique_ptr<TUniDBWriter> writer = factory.CreateWriter();
    writer->SetTableStruct(&table);
    writer->BeforeWork();
    // The expected logs and errors assume array writing, so the test stops if another mode is
    // chosen.
    ASSERT_EQ(writer->GetWriteMode(), QStringLiteral("batch_operate"));
    QStringList failures;
    std::set<QString> refused;
    // Keeps each thrown message and adds the writer's CRLF-separated failed rows to a set, so a
    // row listed again is counted once.
    const auto record = [&](const std::exception& e) {
        failures.append(QString::fromUtf8(e.what()));
        for (const QString& line :
             writer->GetFailedRows().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            refused.insert(line);
        }
    };
    for (int row = 1; row <= 2500; ++row) {
        // Row 3 repeats the key of row 1, row 1000 has a name too long, row 2401 none.
        const int id = row == 3 ? 1 : row;
        // 25 x's exceeds VARCHAR2(20); an empty name is NULL in Oracle, which NOT NULL refuses.
        const QString name = row == 1000   ? QString(25, QLatin1Char('x'))
                             : row == 2401 ? QString("")
                                           : QString("n%1").arg(row);
        writer->BeginRecord();
        writer->SetValue(0, QString::number(id));
        writer->SetValue(1, name);
        try {
            writer->Write();
        } catch (const std::exception& e) {
            record(e);
        }
    }
    try {
        // AfterWork sends the last 500 rows, and its error carries row 2401's refusal.
        writer->AfterWork();
    } catch (const std::exception& e) {
        record(e);
    }
    // Failed rows are listed as quoted, comma-separated values; row 3 appears with its repeated
    // key 1 and name n3.
    EXPECT_EQ(refused,
              std::set<QString>(
                  {"\"1\",\"n3\"", "\"1000\",\"" + QString(25, QLatin1Char('x')) + "\"", "\"2401\",\"\""}));
    const QString all = failures.join(QLatin1Char('\n'));
    for (const char* code : {"ORA-00001", "ORA-12899", "ORA-01400"}) {
        EXPECT_TRUE(all.contains(QLatin1String(code))) << all.toStdString();
    }
    EXPECT_EQ(failures.size(), 2); // after the first array and at the end
    if (IsFake()) {
        // 2500 rows go as two arrays of 1000 and one of 500, each followed by a commit.
        EXPECT_EQ(Log("execute iters=1000 batch-errors").size(), 2);
        EXPECT_EQ(Log("execute iters=500 batch-errors").size(), 1);
        EXPECT_EQ(Log("commit").size(), 3);
    } else {
        // 2497 is 2500 minus the three refused rows.
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PD_ARRAYS"), "2497");
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PD_ARRAYS WHERE ID IN (1000, 2401) OR NAME = 'n3'"), "0");
        Connection.ExecSQL("DROP TABLE PD_ARRAYS");
    }
}
