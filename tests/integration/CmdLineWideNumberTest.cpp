// A MySQL DECIMAL wider than Oracle's 38 digits: the created column is a plain NUMBER with a warning in
// the report, a value Oracle would round goes to the bad-row file unless rounding is allowed, and a
// CREATE TABLE the server refuses fails the item with the server's own message.

#include "CmdLineFixture.h"

#include <QDir>

namespace {

// 39 significant digits: Oracle keeps 38 and would round the last one away.
const QString TooLong = "123456789012345678901234567890.123456789";

class CmdLineWideNumberTest : public CmdLineTest {
protected:
    void SetUp() override {
        CmdLineTest::SetUp();
        auto mysql = Mysql();
        for (const QString& sql :
             {QStringLiteral("DROP TABLE IF EXISTS cl_wide"),
              QStringLiteral(
                  "CREATE TABLE cl_wide (id INT PRIMARY KEY, big DECIMAL(65,30), small DECIMAL(10,2))"),
              "INSERT INTO cl_wide VALUES (1, 12345.5, 1.5), (2, " + TooLong + ", 2), (3, NULL, NULL)"}) {
            mysql->ExecSQL(sql);
        }
        WriteFile("wide.ula", LogonSections(Server.port, "scott", "tiger") +
                                  "[Load]\nConvertType=TableSetToTableSet\nSourceType=TableSet\n"
                                  "DestType=TableSet\nSourceSchema=" +
                                  Server.database.toUtf8() +
                                  "\nSelectedItems=cl_wide\nDestSchema=SCOTT\nLoadType=Append\n"
                                  "TableMaps=-1;cl_wide;To Be Created\nErrorsToAllow=10\n");
    }

    void Fake(const QByteArray& more = {}) const {
        FakeScript(FakeDictionary(
            {{"id", "NUMBER", 0, 0, 0, false}, {"big", "NUMBER"}, {"small", "NUMBER", 0, 10, 2}}, {}, {},
            more));
    }

    void AllowRounding() const {
        ASSERT_TRUE(QDir().mkpath(Path("config/Pendrake")));
        WriteFile("config/Pendrake/config.ini", "[DBImport]\nRoundLongNumbers=1\n");
    }

    TRunResult RunSession() const {
        QFile::remove(LogPath());
        QFile::remove(Path("fake.log"));
        return Run({"session=" + Path("wide.ula"), LogFileParam()});
    }

    QStringList BigBinds() const { return FakeLog("bind 0 :P_BIG_0 "); }
    QString BadFile() const { return Path("home") + "/Documents/Pendrake/cl_wide_bad.csv"; }
};
} // namespace

TEST_F(CmdLineWideNumberTest, WideDecimalBecomesNumberAndLongValuesAreNotRounded) {
    Fake();
    const TRunResult r = RunSession();
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    const QStringList creates = FakeLog("prepare create table");
    ASSERT_EQ(creates.size(), 1);
    EXPECT_TRUE(creates.at(0).contains(R"("BIG" number,)")) << creates.at(0);
    EXPECT_TRUE(creates.at(0).contains(R"("SMALL" number(10,2))")) << creates.at(0);

    const QStringList entries = LogEntries();
    EXPECT_TRUE(entries.contains(
        "[warn]\tColumn big: number(65,30) is wider than Oracle's 38 digits; created as number"))
        << entries.join('\n').toStdString();
    // Row 2 is refused with the reason; rows 1 and 3 keep every digit they had.
    EXPECT_EQ(BigBinds(), QStringList({"bind 0 :P_BIG_0 '12345.500000000000000000000000000000'",
                                       "bind 0 :P_BIG_0 NULL"}));
    const QString refusal = "'" + TooLong + "000000000000000000000' has 39 significant digits";
    EXPECT_TRUE(entries.filter(refusal).size() == 1) << entries.join('\n').toStdString();
    QFile bad(BadFile());
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
    EXPECT_TRUE(bad.readAll().contains(TooLong.toUtf8()));

    // With rounding allowed, the server gets the value as it is.
    AllowRounding();
    const TRunResult allowed = RunSession();
    EXPECT_EQ(allowed.exitCode, 0) << allowed.err.toStdString();
    EXPECT_EQ(BigBinds().size(), 3);
}

TEST_F(CmdLineWideNumberTest, RefusedCreateTableFailsWithItsOwnError) {
    Fake(R"({"match": "create table", "error": "ORA-01031: insufficient privileges"})");
    const TRunResult r = RunSession();
    EXPECT_EQ(r.exitCode, 1);
    const QString entries = LogEntries().join('\n');
    EXPECT_TRUE(entries.contains("Create table cl_wide: ")) << entries.toStdString();
    EXPECT_TRUE(entries.contains("ORA-01031: insufficient privileges")) << entries.toStdString();
    EXPECT_FALSE(entries.contains("ORA-00942")) << entries.toStdString();
    EXPECT_TRUE(FakeLog("prepare insert").isEmpty());
}
