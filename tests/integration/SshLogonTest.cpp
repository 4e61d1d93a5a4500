// MySQL logons from an INI section with UseSSH through the private sshd: rows read through the
// tunnel, repeated logons on one tunnel, the messages of the failures and the shutdown.

#include "core/UException.h"
#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"
#include "integration/SshTestSupport.h"
#include "logon/UDBLogon.h"
#include "logon/mysql/UMysqlDBLogonOption.h"

#include <QElapsedTimer>
#include <QThread>
#include <functional>

namespace {
// Name of the INI section that LogonError saves the option under and that LogonFromIni reads back.
// Both calls use this one constant, so they always agree.
const QString Section = QStringLiteral("SourceDB");

// Each test gets a fresh temporary config home, the sshd and MySQL coordinates from the
// environment, and a Mysql logon whose SSH connection accepts any host key. A test can clear that
// handler to see the refusal.
class SshLogonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GetSshTestServer has already added a failure when the environment is incomplete, so this
        // stops SetUp with a failed test rather than a skipped one.
        ASSERT_TRUE(GetSshTestServer(FSsh));
        ASSERT_TRUE(GetMysqlTestServer(FDb));
        FLogon = std::make_unique<TDBLogon>(QStringLiteral("Mysql"));
        // Accepting every key lets the first logon store the server's unknown key without a
        // prompt.
        FLogon->GetSSHConnection()->SetHostKeyConfirm(
            [](const TSSHHostKeyInfo&, const QString&) { return true; });
        FOption.Username = FDb.user;
        FOption.Password = FDb.password;
        FOption.Server = QStringLiteral("db.unreachable.invalid"); // the tunnel goes to the SSH host
        // Port is the database port as the SSH host sees it, stored as text. The first test checks
        // that the tunnel's DestPort equals it.
        FOption.Port = QString::number(FDb.port);
        FOption.Database = FDb.database;
        FOption.UseSSH = true;
        FOption.SSHOption.SSHHost = FSsh.host;
        FOption.SSHOption.SSHPort = FSsh.port;
        FOption.SSHOption.SSHUserName = FSsh.user;
        FOption.SSHOption.SSHPassword = FSsh.password;
    }

    // Writes the option as a session file's section and logs on from it.
    QString LogonError() {
        // The option is saved on every call, so changes a test makes to FOption after SetUp (a
        // wrong password, a closed port) reach the logon.
        FOption.SaveToIni(FIniFile, Section);
        try {
            // EXPECT records a false return as a failure but still returns an empty string.
            // gtest's ASSERT macros only work in functions that return void.
            EXPECT_TRUE(FLogon->LogonFromIni(FIniFile, Section));
        } catch (const Exception& e) {
            // The message goes back to the test, which compares it with Prefix() plus the SSH
            // cause. An empty result means the logon succeeded.
            return e.Message();
        }
        return {};
    }

    // The text a failed INI logon's message starts with. For database "test" it is "Can not via
    // ini login database test. ".
    QString Prefix() const {
        return QStringLiteral("Can not via ini login database ") + FDb.database + QStringLiteral(". ");
    }

    // Calls GetConnection anew each time, so after a second logon the query runs on the new
    // session. Returns the first field of the first row as text.
    QString Scalar(const QString& sql) {
        TUniQuery query;
        query.Connection = FLogon->GetConnection();
        query.SetSQL(sql);
        query.Open();
        return query.Fields(0)->AsString();
    }

    // Declared before FIniFile so its directory exists when that path is built. Members are
    // destroyed in reverse order, so it also outlives FLogon.
    TTempConfigHome FHome;
    QString FIniFile = FHome.Path() + QStringLiteral("/session.uld");
    TSshTestServer FSsh;
    TMysqlTestServer FDb;
    TMysqlDBLogonOption FOption;
    std::unique_ptr<TDBLogon> FLogon;
};

TEST_F(SshLogonTest, ReadsRowsThroughTheTunnelAndReportsItsSettings) {
    // An empty message is the only sign of success that LogonError gives.
    ASSERT_EQ(LogonError(), QString());
    TUniConnection* connection = FLogon->GetConnection();
    TSSHConnection* tunnel = FLogon->GetSSHConnection();
    ASSERT_TRUE(tunnel->Connected());
    // The connection is redirected to the tunnel's local end on loopback rather than the
    // unreachable server name. Its port is the tunnel's local port.
    EXPECT_EQ(connection->Server, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(connection->Port, tunnel->LocalPort);
    EXPECT_EQ(tunnel->DestPort, FDb.port);

    // The table is dropped first, so a leftover from an earlier run cannot make CREATE fail.
    connection->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS ssh_logon_rows"));
    connection->ExecSQL(QStringLiteral("CREATE TABLE ssh_logon_rows (id INT, name VARCHAR(20))"));
    connection->ExecSQL(
        QStringLiteral("INSERT INTO ssh_logon_rows VALUES (1, 'eins'), (2, 'zwei'), (3, 'drei')"));
    TUniQuery query;
    query.Connection = connection;
    query.SetSQL(QStringLiteral("SELECT id, name FROM ssh_logon_rows ORDER BY id"));
    query.Open();
    QStringList rows;
    // Walks the cursor from the first row until Eof and builds "id=name" for each row, e.g.
    // "1=eins".
    for (; !query.Eof(); query.Next()) {
        rows << query.Fields(0)->AsString() + QLatin1Char('=') + query.Fields(1)->AsString();
    }
    EXPECT_EQ(rows, QStringList({"1=eins", "2=zwei", "3=drei"}));

    // Read back from the live connection and tunnel: the database port, not the local one.
    TMysqlDBLogonOption loaded;
    loaded.LoadFromConnectionAndTunnel(*connection, *tunnel);
    EXPECT_TRUE(loaded.UseSSH);
    EXPECT_EQ(loaded.Port, QString::number(FDb.port));
    EXPECT_EQ(loaded.SSHOption.SSHHost, FSsh.host);
    EXPECT_EQ(loaded.SSHOption.SSHPort, FSsh.port);
    EXPECT_EQ(loaded.SSHOption.SSHUserName, FSsh.user);
    EXPECT_EQ(loaded.SSHOption.SSHPassword, FSsh.password);
    EXPECT_EQ(loaded.GetConnectionCaption(*connection),
              QStringLiteral("SSH %1@%2:%3:%4").arg(FDb.user, FSsh.host).arg(FDb.port).arg(FDb.database));
}

TEST_F(SshLogonTest, TwoLogonsInARowOnTheSameTunnel) {
    ASSERT_EQ(LogonError(), QString());
    // CONNECTION_ID is the server's id for the session. A different id after the second logon
    // shows that a new database session was opened rather than the first one kept.
    const QString firstThread = Scalar(QStringLiteral("SELECT CONNECTION_ID()"));
    ASSERT_EQ(LogonError(), QString());
    EXPECT_NE(Scalar(QStringLiteral("SELECT CONNECTION_ID()")), firstThread);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT DATABASE()")), FDb.database);
    // The second logon still goes through the tunnel's local port.
    EXPECT_EQ(FLogon->GetConnection()->Port, FLogon->GetSSHConnection()->LocalPort);
}

TEST_F(SshLogonTest, WrongSshPassword) {
    FOption.SSHOption.SSHPassword = QStringLiteral("not-the-password");
    const QString message = LogonError();
    EXPECT_TRUE(
        message.startsWith(Prefix() + QStringLiteral("At SSH connect: SSH server %1:%2 did not accept "
                                                     "the password of user \"%3\"")
                                          .arg(FSsh.host)
                                          .arg(FSsh.port)
                                          .arg(FSsh.user)))
        << message.toStdString();
    // The rejected password must not appear anywhere in the message.
    EXPECT_FALSE(message.contains(QStringLiteral("not-the-password")));
    // SSH failed first, so the database connection was never opened.
    EXPECT_FALSE(FLogon->GetConnection()->Connected());
}

TEST_F(SshLogonTest, UnknownHostKeyWithoutConfirmation) {
    // With an empty handler nothing can confirm an unknown key. The logon must fail with the
    // authenticity text, and that text must carry the server's fingerprint.
    FLogon->GetSSHConnection()->SetHostKeyConfirm({});
    const QString message = LogonError();
    EXPECT_TRUE(
        message.startsWith(Prefix() + QStringLiteral("At SSH connect: The authenticity of SSH server ")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(FSsh.fingerprint));
}

TEST_F(SshLogonTest, DatabasePortClosedAtTheSshHostIsExplained) {
    // A loopback port that nothing listens on when it is chosen. The expected message names the
    // SSH host with this port, because the tunnel's destination is that port on the SSH host.
    FOption.Port = QString::number(FreeLoopbackPort());
    const QString message = LogonError();
    EXPECT_TRUE(message.startsWith(Prefix())) << message.toStdString();
    EXPECT_TRUE(
        message.contains(QStringLiteral("(SSH tunnel: The SSH server could not open a channel to %1:%2")
                             .arg(FSsh.host, FOption.Port)))
        << message.toStdString();
}

TEST_F(SshLogonTest, DisconnectClosesConnectionAndTunnel) {
    ASSERT_EQ(LogonError(), QString());
    // Kept before Disconnect, because the tunnel's fields are read again afterwards.
    const int port = FLogon->GetSSHConnection()->LocalPort;
    // Shows the listener exists beforehand, so the later false result can only come from
    // Disconnect.
    ASSERT_TRUE(SomethingListensOn(port));
    FLogon->Disconnect();
    EXPECT_FALSE(FLogon->GetConnection()->Connected());
    EXPECT_FALSE(FLogon->GetSSHConnection()->Connected());
    EXPECT_FALSE(SomethingListensOn(port));
}

// Closing a logon, by Disconnect or by freeing it, says goodbye to the database through the tunnel
// before the tunnel goes: the server must not count the session as broken off (a DBA watches
// Aborted_clients), and neither the first session, closed again by the logon itself, nor the second.
TEST_F(SshLogonTest, ClosingTheLogonEndsItsDatabaseSessionsCleanly) {
    TTestMysqlClient watcher; // directly, not through the tunnel
    ASSERT_TRUE(watcher.Connect(FDb, FDb.port)) << watcher.Error().toStdString();
    // Reads the server-wide count of aborted client sessions over the direct connection. It is not
    // affected by the tunnel being closed.
    const auto aborted = [&] {
        return watcher.Scalar("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                              "WHERE VARIABLE_NAME = 'ABORTED_CLIENTS'");
    };
    // Order matters: freeing the logon must come last, because the next round's LogonError would
    // use FLogon.
    const std::pair<const char*, std::function<void()>> closes[] = {
        {"Disconnect", [this] { FLogon->Disconnect(); }},
        {"freeing the logon", [this] { FLogon.reset(); }},
    };
    for (const auto& [name, close] : closes) {
        SCOPED_TRACE(name);
        ASSERT_EQ(LogonError(), QString());
        // Kept as bytes so it can be appended to the watcher's SQL.
        const QByteArray id = Scalar(QStringLiteral("SELECT CONNECTION_ID()")).toUtf8();
        const QString before = aborted();
        close();
        QElapsedTimer timer;
        timer.start();
        // Waits up to 5 seconds in 10 ms steps for the session's id to leave PROCESSLIST, so the
        // counter is read after the server has finished with it. When the time runs out, the
        // comparison still runs.
        while (watcher.Scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = " + id) !=
                   QStringLiteral("0") &&
               timer.elapsed() < 5000) {
            QThread::msleep(10);
        }
        // An unchanged counter means this close ended the session in an orderly way.
        EXPECT_EQ(aborted(), before);
    }
}
} // namespace
