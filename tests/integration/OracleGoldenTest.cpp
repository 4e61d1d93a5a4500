// The MySQL table with every column kind copied into Oracle by a many-tables session through the real
// executable, read back and compared with one table of what Oracle keeps of each MySQL value. It runs
// against the fake client's catalog, or, when PENDRAKE_ORACLE_CONNECT is set ("user/password@connect"),
// against that server.

#include "AllTypesFixture.h"
#include "CmdLineFixture.h"

#include "logon/oracle/UOracleDBLogonOption.h"
#include "support/ScopedEnv.h"

#include <QDir>

namespace {

class OracleGoldenTest : public CmdLineTest {
protected:
    static QString RealConnect() { return qEnvironmentVariable("PENDRAKE_ORACLE_CONNECT"); }
    bool IsFake() const { return RealConnect().isEmpty(); }

    void SetUp() override {
        CmdLineTest::SetUp();
        auto mysql = Mysql();
        mysql->ExecSQL("DROP TABLE IF EXISTS all_types");
        mysql->ExecSQL(QString::fromUtf8(AllTypesTable));
        mysql->ExecSQL(QString::fromUtf8(AllTypesRows));
        if (IsFake()) {
            FakeScript(QStringLiteral(R"({"catalog": {"file": "%1"}})").arg(Path("catalog.json")).toUtf8());
        } else {
            // The real client, found as the user's environment finds it.
            ExtraEnv.insert("LD_LIBRARY_PATH", qEnvironmentVariable("LD_LIBRARY_PATH"));
            ConnectOracle();
            ExecQuietly("DROP TABLE ALL_TYPES PURGE");
        }
    }

    void TearDown() override {
        if (!IsFake() && Oracle.Connected()) {
            ExecQuietly("DROP TABLE ALL_TYPES PURGE");
        }
        Oracle.Disconnect();
        ExpectNoFakeViolations(Path("fake.log"));
    }

    // The logon: the fake client's, or the configured server's.
    void Credentials(QString& user, QString& password, QString& database) const {
        if (IsFake()) {
            user = "scott", password = "tiger", database = "ORCL";
            return;
        }
        const QString text = RealConnect();
        const QString credentials = text.left(text.lastIndexOf('@'));
        user = credentials.section('/', 0, 0);
        password = credentials.section('/', 1);
        database = text.mid(text.lastIndexOf('@') + 1);
    }

    // An Oracle connection of this process, to read what the run stored.
    void ConnectOracle() {
        if (IsFake()) {
            Env.Set("LD_LIBRARY_PATH", FakeFolder().toUtf8());
            Env.Set("ORACLE_HOME", QByteArray());
            Env.Set("PENDRAKE_FAKEOCI_LOG", Path("fake.log").toUtf8());
            Env.Set("PENDRAKE_FAKEOCI_SCRIPT", Path("fake.json").toUtf8());
        }
        TOracleDBLogonOption option;
        option.UseUnicode = QStringLiteral("True");
        option.Protocol = TOracleDBLogonOption::OciConnect;
        Credentials(option.Username, option.Password, option.Database);
        option.ApplyToConnection(Oracle);
        Oracle.ProviderName = QStringLiteral("Oracle");
        Oracle.LoginPrompt = false;
        Oracle.Connect();
    }

    void ExecQuietly(const QString& sql) {
        try {
            Oracle.ExecSQL(sql);
        } catch (const std::exception&) {
        }
    }

    TRunResult RunSession() {
        QString user, password, database;
        Credentials(user, password, database);
        QByteArray logon = LogonSections(Server.port, user, password);
        logon.replace("Database=ORCL\n", "Database=" + database.toUtf8() + "\n");
        WriteFile("golden.ula", logon +
                                    "[Load]\nConvertType=TableSetToTableSet\nSourceType=TableSet\n"
                                    "DestType=TableSet\nSourceSchema=" +
                                    Server.database.toUtf8() +
                                    "\nSelectedItems=all_types\nDestSchema=" + user.toUpper().toUtf8() +
                                    "\nLoadType=Append\nErrorsToAllow=0\n"
                                    "TableMaps=-1;all_types;To Be Created\n");
        return Run({"session=" + Path("golden.ula"), LogFileParam()});
    }

    // Each column's values in id order, NULL as "<null>".
    QMap<QString, QStringList> StoredColumns() {
        TUniQuery select;
        select.Connection = &Oracle;
        select.SetSQL("SELECT * FROM ALL_TYPES ORDER BY ID");
        select.Open();
        QMap<QString, QStringList> columns;
        for (; !select.Eof(); select.Next()) {
            for (int i = 0; i < select.FieldCount(); ++i) {
                const TUniField* field = select.Fields(i);
                columns[field->FieldName()]
                    << (field->IsNull() ? QStringLiteral("<null>") : field->AsString());
            }
        }
        select.Close();
        return columns;
    }

    // Runs the session into the sound table and compares what it stored.
    void ExpectGoldenTable();

    TScopedEnv Env;
    TUniConnection Oracle;
};

} // namespace

// A table like the one Pendrake creates, with types that hold every value of the fixture: DOUBLE in
// BINARY_DOUBLE and TIME in VARCHAR2 (the last test shows what the created one keeps).
const char* const SoundTable =
    "CREATE TABLE ALL_TYPES (ID NUMBER NOT NULL, TI NUMBER, TU NUMBER, SI NUMBER, MI NUMBER, I NUMBER, "
    "IU NUMBER, BI NUMBER, BU NUMBER, DE NUMBER(20,6), FL NUMBER, DB BINARY_DOUBLE, BT NUMBER(3), BO NUMBER, "
    "D DATE, DT TIMESTAMP(6), TS TIMESTAMP(6), TM VARCHAR2(12), YR NUMBER, CH NCHAR(10), VC NVARCHAR2(100), "
    "TT NCLOB, TX NCLOB, MT NCLOB, LT NCLOB, BL BLOB, MB BLOB, BN RAW(4), VB RAW(20), EN NVARCHAR2(3), "
    "ST NVARCHAR2(5), JS NCLOB, CONSTRAINT PK_ALL_TYPES PRIMARY KEY (ID))";

TEST_F(OracleGoldenTest, EveryMysqlColumnKindIsStoredAsOracleKeepsIt) {
    ExpectGoldenTable();
}

TEST_F(OracleGoldenTest, NationalColumnsKeepTheirTextThroughADatabaseSetWithoutItsCharacters) {
    if (!IsFake()) {
        GTEST_SKIP() << "the server's character set is its own";
    }
    // Every bind into an N-column must carry the national form (the fake calls any other a violation).
    FakeScript(QStringLiteral(R"({"catalog": {"file": "%1", "charset": "WE8MSWIN1252"}})")
                   .arg(Path("catalog.json"))
                   .toUtf8());
    // Arrays of rows, then one statement per row.
    for (const QByteArray& config : {QByteArray(), QByteArray("[DBImport]\nOracleArrayDML=0\n")}) {
        SCOPED_TRACE(config.toStdString());
        ASSERT_TRUE(QDir().mkpath(Path("config/Pendrake")));
        WriteFile("config/Pendrake/config.ini", config);
        QFile::remove(Path("catalog.json"));
        QFile::remove(Path("fake.log"));
        ExpectGoldenTable();
        EXPECT_FALSE(FakeLog("bind-form").isEmpty());
        Oracle.Disconnect();
    }
}

void OracleGoldenTest::ExpectGoldenTable() {
    ConnectOracle();
    Oracle.ExecSQL(SoundTable);
    Oracle.Disconnect();
    const TRunResult r = RunSession();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString() << LogEntries().join("\n").toStdString();
    ConnectOracle();
    const QMap<QString, QStringList> stored = StoredColumns();
    // What Oracle keeps of each MySQL value, rows 1 to 5 of the fixture.
    // Empty texts and byte strings are NULL; NCHAR is read without its padding; the N-columns keep
    // every character; BINARY_DOUBLE reads as the shortest text of the double.
    const QString n = QStringLiteral("<null>");
    const QMap<QString, QStringList> expected = {
        {"ID", {"1", "2", "3", "4", "5"}},
        {"TI", {"127", "-128", n, "0", "5"}},
        {"TU", {"255", "0", n, "1", "5"}},
        {"SI", {"32767", "-32768", n, "0", "5"}},
        {"MI", {"8388607", "-8388608", n, "0", "5"}},
        {"I", {"2147483647", "-2147483648", n, "0", "5"}},
        {"IU", {"4294967295", "0", n, "1", "5"}},
        {"BI", {"9223372036854775807", "-9223372036854775808", n, "0", "5"}},
        {"BU", {"18446744073709551615", "0", n, "1", "5"}},
        {"DE", {"99999999999999.999999", "-99999999999999.999999", n, "0", "0.5"}},
        {"FL", {"3.5", "-0.25", n, "0", "100000000000000000000"}},
        {"DB", {"12345.6789012345", "-1e-10", n, "0", "1e+300"}},
        {"BT", {"255", "0", n, "10", "1"}},
        {"BO", {"1", "0", n, "1", "0"}},
        {"D",
         {"9999-12-31 00:00:00", "1000-01-01 00:00:00", n, "2000-02-29 00:00:00", "2024-01-02 00:00:00"}},
        {"DT",
         {"2024-02-29 23:59:59.123456", "1000-01-01 00:00:00.000001", n, "2000-02-29 12:00:00.000000",
          "2024-01-02 03:04:05.000000"}},
        {"TS",
         {"2038-01-19 03:14:07.999000", "1970-01-01 00:00:01.000000", n, "2000-02-29 12:00:00.050000",
          "2024-01-02 03:04:05.000000"}},
        {"TM", {"23:59:59", "-838:59:59", n, "00:00:00", "12:34:56"}},
        {"YR", {"2155", "1901", n, "2000", "2024"}},
        {"CH", {"abc", n, n, "Grüße", "N/A"}},
        {"VC", {"plain", n, n, R"(O'Brien "q" \ back)", "-"}},
        {"TT", {"t", n, n, "Null", "(NULL)"}},
        {"TX", {"text", n, n, "line one\r\nline two", "NULL"}},
        {"MT", {"medium", n, n, "Grüße 日本 😀", "--"}},
        {"LT", {"long", n, n, "ä", " lead"}},
        {"BL", {"00FF80", n, n, "69742773", "35"}},
        {"MB", {"6D62", n, n, "0D0A", "36"}},
        {"BN", {"01020304", "00000000", n, "FFFFFFFF", "20202020"}},
        {"VB", {"00", n, n, "27225C", "7E"}},
        {"EN", {"a", "b c", n, "日本", "a"}},
        {"ST", {"x,z", n, n, "y", "x,y,z"}},
        {"JS", {R"({"k": [1, "v"]})", "[]", n, R"("ä")", R"({"a": null})"}},
    };
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        EXPECT_EQ(it.value(), expected.value(it.key())) << it.key().toStdString();
    }
    EXPECT_EQ(stored.keys(), expected.keys());
}

TEST_F(OracleGoldenTest, TheTableItCreatesKeepsTimesOfDayAndRefusesWhatItCannotHold) {
    // TIME becomes DATE: a time of day is stored on 1 January 1900; a time beyond one day (MySQL keeps
    // -838:59:59) and a DOUBLE beyond NUMBER's range (1e300) are refused and reported.
    const TRunResult r = RunSession();
    EXPECT_EQ(r.exitCode, 1);
    const QString log = LogEntries().join("\n");
    for (const char* refusal :
         {"ORA-01858: a non-numeric character was found where a numeric was expected: \"2\"",
          "ORA-01426: numeric overflow: \"5\""}) {
        EXPECT_TRUE(log.contains(QString::fromUtf8(refusal))) << refusal << "\n" << log.toStdString();
    }
    EXPECT_TRUE(log.contains("Rows read: 5, written: 3, refused: 2, not converted: 0")) << log.toStdString();
    ConnectOracle();
    const QMap<QString, QStringList> stored = StoredColumns();
    EXPECT_EQ(stored.value("ID"), QStringList({"1", "3", "4"}));
    EXPECT_EQ(stored.value("TM"), QStringList({"1900-01-01 23:59:59", "<null>", "1900-01-01 00:00:00"}));
}
