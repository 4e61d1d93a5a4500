// Logons against the private MariaDB: from parameters and INI sections, the failure messages of
// both roads, the packet-size step after a logon, connection checks and the SQL script executor.

#include "core/UCryptUtil.h"
#include "core/ULog.h"
#include "core/UMemoryLogAppender.h"
#include "core/UMyIniFile.h"
#include "core/UStringList.h"
#include "dac/UUniConnection.h"
#include "dac/UUniError.h"
#include "dac/UUniQuery.h"
#include "logon/UDBDictionary.h"
#include "logon/UDBLogon.h"
#include "logon/UDBLogonDialog.h"
#include "logon/UDBObjectFactory.h"
#include "logon/UUniSqlExecutor.h"
#include "logon/mysql/UMysqlDBLogonOption.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {
// Runs sql on the connection and returns the first column of the first row as text, or a null
// QString when there is no row, so an empty value and no row look alike.
QString Scalar(TUniConnection& connection, const QString& sql) {
    TUniQuery query;
    query.Connection = &connection;
    query.SetSQL(sql);
    query.Open();
    return query.Eof() ? QString() : query.Fields(0)->AsString();
}

// Collects what the Global logger writes while it lives.
class TLogCapture {
public:
    // The appender is attached for the capture's lifetime; the destructor body detaches it before
    // the FAppender member itself is destroyed.
    TLogCapture() { TLog::GetGlobalLogger()->AddAppender(&FAppender); }
    ~TLogCapture() { TLog::GetGlobalLogger()->RemoveAppender(&FAppender); }
    QString Text() const { return FAppender.GetText(); }

private:
    TMemoryLogAppender FAppender;
};

// Each test gets a temporary config home, the test server's coordinates and an admin connection
// that changes server globals and creates objects outside the logon under test.
class DBLogonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Failing here stops the test before any connection is made when no test server is
        // available.
        ASSERT_TRUE(GetMysqlTestServer(FServer));
        FAdmin = std::make_unique<TUniConnection>();
        FAdmin->ProviderName = QStringLiteral("MySQL");
        ApplyServer(*FAdmin);
        FAdmin->Connect();
    }

    void ApplyServer(TUniConnection& connection) const {
        connection.Server = FServer.host;
        connection.Port = FServer.port;
        connection.Username = FServer.user;
        connection.Password = FServer.password;
        connection.Database = FServer.database;
    }

    // Builds logon parameters: the "mysql_" prefix gives the type-specific keys and an empty
    // prefix the generic ones, and unicode is always set to True.
    TStringList ServerParams(const QString& prefix = QStringLiteral("mysql_")) const {
        TStringList params;
        params.SetValues(prefix + QStringLiteral("server"), FServer.host);
        params.SetValues(prefix + QStringLiteral("port"), QString::number(FServer.port));
        params.SetValues(prefix + QStringLiteral("username"), FServer.user);
        params.SetValues(prefix + QStringLiteral("password"), FServer.password);
        params.SetValues(prefix + QStringLiteral("database"), FServer.database);
        params.SetValues(prefix + QStringLiteral("unicode"), QStringLiteral("True"));
        return params;
    }

    // The same coordinates as an option object, with the port as text, for the INI route.
    TMysqlDBLogonOption ServerOption() const {
        TMysqlDBLogonOption option;
        option.Server = FServer.host;
        option.Port = QString::number(FServer.port);
        option.Username = FServer.user;
        option.Password = FServer.password;
        option.Database = FServer.database;
        return option;
    }

    // Changes the server-wide value, which only later sessions see and which outlasts the test, so
    // tests that lower it set it back at the end.
    void SetGlobalPacket(qint64 value) {
        FAdmin->ExecSQL(QStringLiteral("set global max_allowed_packet = ") + QString::number(value));
    }

    TTempConfigHome FHome;
    TMysqlTestServer FServer;
    std::unique_ptr<TUniConnection> FAdmin;
};
} // namespace

TEST_F(DBLogonTest, LogonFromParamsWithSpecificOrGenericNames) {
    // The same logon must succeed with type-specific and with generic parameter names.
    for (const QString& prefix : {QStringLiteral("mysql_"), QString()}) {
        TDBLogon logon(QStringLiteral("Mysql"));
        TLogCapture log;
        ASSERT_TRUE(logon.LogonFromParams(ServerParams(prefix)));
        EXPECT_TRUE(logon.GetConnection()->Connected());
        EXPECT_EQ(Scalar(*logon.GetConnection(), QStringLiteral("select database()")), FServer.database);
        // The password must not appear anywhere in what the logon logged.
        EXPECT_FALSE(log.Text().contains(FServer.password)) << log.Text().toStdString();
    }
}

TEST_F(DBLogonTest, LogonFromIniSectionWithEncipheredPassword) {
    const QString file = FHome.Path() + QStringLiteral("/run.uld");
    // The password is written enciphered: it equals EncryptPassword of the plain text and differs
    // from the plain text.
    ServerOption().SaveToIni(file, QStringLiteral("SourceDB"));
    const QString stored =
        TMyIniFile(file).ReadString(QStringLiteral("SourceDB"), QStringLiteral("Password"));
    EXPECT_EQ(stored, EncryptPassword(FServer.password));
    EXPECT_NE(stored, FServer.password);

    TDBLogon logon(QStringLiteral("Mysql"));
    // Logging on from the section deciphers the password again, so the option holds the plain
    // text.
    ASSERT_TRUE(logon.LogonFromIni(file, QStringLiteral("SourceDB")));
    EXPECT_EQ(logon.GetLogonOption()->Password, FServer.password);
    // current_user() returns user@host, so only the part before '@' is compared.
    EXPECT_EQ(Scalar(*logon.GetConnection(), QStringLiteral("select current_user()"))
                  .section(QLatin1Char('@'), 0, 0),
              FServer.user);
    // The caption has the form user@host:port:database.
    EXPECT_EQ(logon.GetConnectionCaption(), FServer.user + QLatin1Char('@') + FServer.host +
                                                QLatin1Char(':') + QString::number(FServer.port) +
                                                QLatin1Char(':') + FServer.database);
}

TEST_F(DBLogonTest, FailedLogonsNameTheRoadAndCarryTheServerError) {
    struct TCase {
        const char* name;
        QString value;
        QString database;
        QString serverText;
    };
    // Each case overrides one mysql_ parameter with a bad value; database is the name the message
    // must cite, and serverText is a piece of the server's error, left empty for port and server,
    // where contains() of an empty string is always true.
    const TCase cases[] = {
        {"password", QStringLiteral("wrong-password"), FServer.database, QStringLiteral("Access denied")},
        {"database", QStringLiteral("no_such_db"), QStringLiteral("no_such_db"),
         QStringLiteral("no_such_db")},
        {"port", QStringLiteral("1"), FServer.database, QString()},
        {"server", QStringLiteral("no-such-host.invalid"), FServer.database, QString()},
    };
    for (const TCase& c : cases) {
        // Each bad value goes through both routes: direct parameters, and an INI section saved
        // from the same parameters.
        for (const bool fromIni : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fromIni ? " ini" : " cmd"));
            TStringList params = ServerParams();
            params.SetValues(QStringLiteral("mysql_") + QString::fromLatin1(c.name), c.value);
            TDBLogon logon(QStringLiteral("Mysql"));
            // The prefix names the route ("cmd" or "ini"), followed by the database name and ". ".
            const QString prefix = fromIni ? QStringLiteral("Can not via ini login database ")
                                           : QStringLiteral("Can not via cmd login database ");
            try {
                if (fromIni) {
                    TMysqlDBLogonOption option;
                    option.LoadFromParams(params);
                    option.SaveToIni(FHome.Path() + QStringLiteral("/bad.uld"), QStringLiteral("SourceDB"));
                    logon.LogonFromIni(FHome.Path() + QStringLiteral("/bad.uld"), QStringLiteral("SourceDB"));
                } else {
                    logon.LogonFromParams(params);
                }
                ADD_FAILURE() << "logon did not fail";
            } catch (const EUniError& e) {
                EXPECT_TRUE(e.Message().startsWith(prefix + c.database + QStringLiteral(". ")))
                    << e.Message().toStdString();
                EXPECT_TRUE(e.Message().contains(c.serverText)) << e.Message().toStdString();
                EXPECT_NE(e.ErrorCode(), 0);
                // The 2 counts the ". " separator, so the message must carry server text after the
                // prefix and the name.
                EXPECT_GT(e.Message().size(), prefix.size() + c.database.size() + 2);
            }
            // A failed logon leaves the connection closed on both routes.
            EXPECT_FALSE(logon.GetConnection()->Connected());
        }
    }
}

TEST_F(DBLogonTest, LogonRaisesPacketSizeAndReconnects) {
    // 16 * 1024 * 1024 = 16777216, a value below the one the logon sets.
    SetGlobalPacket(16 * 1024 * 1024);
    TDBLogon logon(QStringLiteral("Mysql"));
    TLogCapture log;
    ASSERT_TRUE(logon.LogonFromParams(ServerParams()));
    TUniConnection& connection = *logon.GetConnection();
    // The logon has raised the global to 524288000.
    EXPECT_EQ(Scalar(connection, QStringLiteral("select @@global.max_allowed_packet")),
              QStringLiteral("524288000"));
    // Only a new session sees the new global value: the logon reconnected.
    EXPECT_EQ(Scalar(connection, QStringLiteral("select @@session.max_allowed_packet")),
              QStringLiteral("524288000"));
    EXPECT_TRUE(log.Text().contains(QStringLiteral("set max_allowed_packet to 524288000")));
}

TEST_F(DBLogonTest, LargePacketSizeIsLeftAloneButStillReconnects) {
    // 600 * 1024 * 1024 = 629145600, already above what the logon sets.
    const qint64 large = 600 * 1024 * 1024;
    SetGlobalPacket(large);
    TUniConnection connection;
    connection.ProviderName = QStringLiteral("MySQL");
    ApplyServer(connection);
    connection.Connect();
    // The session id recorded before the call shows whether AfterConnect reconnected.
    const QString sessionBefore = Scalar(connection, QStringLiteral("select connection_id()"));

    TLogCapture log;
    // AfterConnect is called directly on a plain connection, without a TDBLogon.
    TMysqlDBLogonOption().AfterConnect(connection);
    EXPECT_TRUE(connection.Connected());
    EXPECT_NE(Scalar(connection, QStringLiteral("select connection_id()")), sessionBefore);
    EXPECT_EQ(Scalar(connection, QStringLiteral("select @@global.max_allowed_packet")),
              QString::number(large));
    EXPECT_FALSE(log.Text().contains(QStringLiteral("set max_allowed_packet")));
    // Restores the server global for the tests that follow.
    SetGlobalPacket(TMysqlDBLogonOption::WantedMaxAllowedPacket);

    // Not connected: nothing happens.
    connection.Disconnect();
    TMysqlDBLogonOption().AfterConnect(connection);
    EXPECT_FALSE(connection.Connected());
}

TEST_F(DBLogonTest, PacketSizeFailureOnlyLogs) {
    SetGlobalPacket(16 * 1024 * 1024);
    // This user can only SELECT, so its attempt to set the global fails.
    FAdmin->ExecSQL(QStringLiteral("CREATE USER IF NOT EXISTS 'plain'@'%' IDENTIFIED BY 'plain-pw'"));
    FAdmin->ExecSQL(QStringLiteral("GRANT SELECT ON ") + FServer.database +
                    QStringLiteral(".* TO 'plain'@'%'"));
    TStringList params = ServerParams();
    params.SetValues(QStringLiteral("mysql_username"), QStringLiteral("plain"));
    params.SetValues(QStringLiteral("mysql_password"), QStringLiteral("plain-pw"));

    TDBLogon logon(QStringLiteral("Mysql"));
    TLogCapture log;
    ASSERT_TRUE(logon.LogonFromParams(params));
    // The logon still succeeds; the log shows the value it read and the failure of the set.
    EXPECT_TRUE(log.Text().contains(QStringLiteral("max_allowed_packet system value: 16777216")));
    EXPECT_TRUE(log.Text().contains(QStringLiteral("max_allowed_packet set exception: ")));
    // Read through the admin connection, the global is unchanged.
    EXPECT_EQ(Scalar(*FAdmin, QStringLiteral("select @@global.max_allowed_packet")),
              QStringLiteral("16777216"));
    SetGlobalPacket(TMysqlDBLogonOption::WantedMaxAllowedPacket);
}

TEST_F(DBLogonTest, CheckConnectionReopensALostConnection) {
    TDBLogon logon(QStringLiteral("Mysql"));
    ASSERT_TRUE(logon.LogonFromParams(ServerParams()));
    EXPECT_TRUE(logon.CheckConnection());

    const QString id = Scalar(*logon.GetConnection(), QStringLiteral("select connection_id()"));
    // Killing the logon's session from the admin side makes the next CheckConnection reconnect,
    // which gives a new connection id.
    FAdmin->ExecSQL(QStringLiteral("KILL ") + id);
    EXPECT_TRUE(logon.CheckConnection());
    EXPECT_NE(Scalar(*logon.GetConnection(), QStringLiteral("select connection_id()")), id);

    // A connection that cannot be reopened is shown, not raised.
    QStringList shown;
    // The handler captures shown by reference, so it is cleared before shown goes out of scope.
    SetLogonMessageHandler([&](const QString& message) { shown << message; });
    logon.Disconnect();
    // A wrong password on the closed connection makes the reopen fail with Access denied.
    logon.GetConnection()->Password = QStringLiteral("wrong-password");
    EXPECT_FALSE(logon.CheckConnection());
    SetLogonMessageHandler(nullptr);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().contains(QStringLiteral("Access denied"))) << shown.front().toStdString();
}

TEST_F(DBLogonTest, SetDatabaseSwitchesTheOpenSession) {
    FAdmin->ExecSQL(QStringLiteral("CREATE DATABASE IF NOT EXISTS `logon_other`"));
    TDBLogon logon(QStringLiteral("Mysql"));
    ASSERT_TRUE(logon.LogonFromParams(ServerParams()));
    // SetDatabase changes both the Database property and the current database of the live session.
    logon.SetDatabase(QStringLiteral("logon_other"));
    EXPECT_EQ(logon.GetConnection()->Database, QStringLiteral("logon_other"));
    EXPECT_EQ(Scalar(*logon.GetConnection(), QStringLiteral("select database()")),
              QStringLiteral("logon_other"));
    logon.Disconnect();
    EXPECT_FALSE(logon.GetConnection()->Connected());
}

TEST_F(DBLogonTest, ScriptStopsAtTheFailingStatement) {
    // The table is recreated so that rows from an earlier run do not change the result.
    FAdmin->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS script_rows"));
    FAdmin->ExecSQL(QStringLiteral("CREATE TABLE script_rows (id INT)"));
    TUniSqlExecutor executor;
    executor.SetConnection(FAdmin.get());
    // Statements are split on ";", with CRLF between them here and LF below.
    EXPECT_TRUE(executor.Execute(QStringLiteral("insert into script_rows values (1);\r\n"
                                                "insert into script_rows values (2);")));
    try {
        // The second statement fails with 1146, the server's code for a missing table; row 3 stays
        // and row 5 is never inserted, so the table holds 1,2,3.
        executor.Execute(QStringLiteral("insert into script_rows values (3);\n"
                                        "insert into no_such_table values (4);\n"
                                        "insert into script_rows values (5);"));
        ADD_FAILURE() << "script did not fail";
    } catch (const EUniError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("no_such_table"))) << e.Message().toStdString();
        EXPECT_EQ(e.ErrorCode(), 1146);
    }
    EXPECT_EQ(Scalar(*FAdmin, QStringLiteral("select group_concat(id order by id) from script_rows")),
              QStringLiteral("1,2,3"));
}

TEST_F(DBLogonTest, FactoryLogsOnAndItsDictionaryReadsThroughTheSameConnection) {
    TDBObjectFactory factory(QStringLiteral("Mysql"));
    ASSERT_TRUE(factory.GetLogon()->LogonFromParams(ServerParams()));
    // The dictionary and the executor both work through the connection the logon opened.
    EXPECT_TRUE(factory.GetDictionary()->GetSchemas().contains(FServer.database));
    EXPECT_TRUE(factory.GetSqlExecutor()->Execute(QStringLiteral("select 1")));
}
