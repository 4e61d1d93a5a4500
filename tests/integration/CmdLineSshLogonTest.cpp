// Logging on through the executable with the source behind the SSH tunnel: the destination logs on
// while the SSH server answers, and what a failed logon reports stays as when the source logs on first.

#include "CmdLineFixture.h"
#include "integration/SshTestSupport.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <atomic>
#include <poll.h>
#include <thread>
#include <vector>

namespace {

// Passes loopback connections on to a port, each only after a pause: an SSH server that is slow to
// answer, as one far away or busy checking a password is.
class TSlowProxy {
public:
    TSlowProxy(int targetPort, int pauseMs) : FTarget(targetPort), FPause(pauseMs), FListen(ListenOn(0)) {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        getsockname(FListen, reinterpret_cast<sockaddr*>(&address), &length);
        FPort = ntohs(address.sin_port);
        FThread = std::thread([this] { Run(); });
    }
    ~TSlowProxy() {
        FStop = true;
        shutdown(FListen, SHUT_RDWR);
        FThread.join();
        close(FListen);
    }
    int Port() const { return FPort; }

private:
    // Each connection on a thread of its own: the workers of a parallel run connect at once.
    void Run() {
        std::vector<std::thread> connections;
        while (!FStop) {
            const int client = accept(FListen, nullptr, nullptr);
            if (client < 0) {
                break;
            }
            connections.emplace_back([this, client] { Serve(client); });
        }
        for (std::thread& connection : connections) {
            connection.join();
        }
    }
    void Serve(int client) {
        std::this_thread::sleep_for(std::chrono::milliseconds(FPause));
        const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(FTarget));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            Pump(client, server);
        }
        close(server);
        close(client);
    }
    // Both directions until either side ends or the proxy stops.
    void Pump(int a, int b) {
        char buffer[65536];
        while (!FStop) {
            pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
            if (poll(fds, 2, 200) < 0) {
                return;
            }
            for (int i = 0; i < 2; ++i) {
                if (fds[i].revents == 0) {
                    continue;
                }
                const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n <= 0 || write(fds[1 - i].fd, buffer, static_cast<size_t>(n)) != n) {
                    return;
                }
            }
        }
    }

    int FTarget;
    int FPause;
    int FListen;
    int FPort = 0;
    std::atomic<bool> FStop{false};
    std::thread FThread;
};

class CmdLineSshLogonTest : public CmdLineTest {
protected:
    void SetUp() override {
        CmdLineTest::SetUp();
        ASSERT_TRUE(GetSshTestServer(Ssh));
        auto mysql = Mysql();
        mysql->ExecSQL("DROP TABLE IF EXISTS sl_items");
        mysql->ExecSQL("CREATE TABLE sl_items (id INT PRIMARY KEY, name VARCHAR(20))");
        mysql->ExecSQL("INSERT INTO sl_items VALUES (1, 'one'), (2, 'two'), (3, 'three')");
    }

    // The fake Oracle: scott/tiger only, each logon taking logonMs.
    void Fake(int logonMs) const {
        FakeScript(FakeDictionary({ItemColumns.at(0), {"NAME", "VARCHAR2", 20}}, {"CL_ITEMS"}, {"ID"}, {},
                                  QStringLiteral("\"server\": {\"logonMs\": %1}, \"users\": [{\"user\": "
                                                 "\"scott\", \"password\": \"tiger\"}]")
                                      .arg(logonMs)
                                      .toUtf8()));
    }

    // A session (by default copying sl_items) with its source logon through the SSH server at sshPort (the
    // private sshd or a proxy before it), whose host key the run's key store holds.
    QString Session(int sshPort, const QString& sshPassword, const QString& oraclePassword,
                    const QByteArray& load = QueryLoad) const {
        QByteArray source = AcceptedSshSource(Ssh, Server, Path("config/Pendrake"));
        source.replace("SSHPort=" + QByteArray::number(Ssh.port), "SSHPort=" + QByteArray::number(sshPort));
        source.replace("SSHPassword=" + Ssh.password.toUtf8(), "SSHPassword=" + sshPassword.toUtf8());
        // The key store names the server by its port: the proxy's port needs the key too.
        QFile store(Path("config/Pendrake/known_hosts"));
        EXPECT_TRUE(store.open(QIODevice::ReadOnly));
        QString known = QString::fromUtf8(store.readAll());
        store.close();
        const QString proxied =
            QString(known).replace(QRegularExpression("\\]:\\d+ "), "]:" + QString::number(sshPort) + " ");
        WriteFile("config/Pendrake/known_hosts", (known + proxied).toUtf8());
        QByteArray text = LogonSections(Server.port, "scott", oraclePassword) + load;
        text.replace("[SourceDB]\n", "[SourceDB]\n" + source);
        WriteFile("ssh.ulq", text);
        return Path("ssh.ulq");
    }

    static inline const QByteArray QueryLoad =
        "[Load]\nConvertType=QueryToTable\nSourceType=Query\nDestType=Table\n"
        "Sql=select id, name from sl_items order by id\nDestSchema=SCOTT\nDestTable=CL_ITEMS\n"
        "DestFields=ID;;;|NAME;;;\nLoadType=0\nLoadRowsType=All\nErrorsToAllow=0\n";

    TSshTestServer Ssh;
};

} // namespace

// Both logons take two seconds; one after the other they would take four.
TEST_F(CmdLineSshLogonTest, DestinationLogsOnWhileTheSshServerAnswers) {
    constexpr int PauseMs = 2000;
    TSlowProxy slowSsh(Ssh.port, PauseMs);
    Fake(PauseMs);
    const QString session = Session(slowSsh.Port(), Ssh.password, "tiger");
    QElapsedTimer timer;
    timer.start();
    const TRunResult r = Run({"session=" + session, LogFileParam()});
    const qint64 elapsed = timer.elapsed();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString() << LogEntries().join('\n').toStdString();
    EXPECT_EQ(FakeLog("bind 0 :P_ID_0 "),
              QStringList({"bind 0 :P_ID_0 '1'", "bind 0 :P_ID_0 '2'", "bind 0 :P_ID_0 '3'"}));
    EXPECT_LT(elapsed, 2 * PauseMs) << "the logons ran one after the other";
}

// A second worker logs on to both ends as the run did: its own tunnel opens while its destination
// logon runs. The run's and the worker's logons, one after the other, would take four pauses.
TEST_F(CmdLineSshLogonTest, WorkersLogOnToTheDestinationWhileTheirTunnelOpens) {
    constexpr int PauseMs = 3000;
    auto mysql = Mysql();
    mysql->ExecSQL("DROP TABLE IF EXISTS sl_more");
    mysql->ExecSQL("CREATE TABLE sl_more LIKE sl_items");
    mysql->ExecSQL("INSERT INTO sl_more SELECT id + 10, name FROM sl_items");
    FakeScript(FakeDictionary({ItemColumns.at(0), {"NAME", "VARCHAR2", 20}}, {"SL_ITEMS", "SL_MORE"}, {"ID"},
                              {}, "\"server\": {\"logonMs\": " + QByteArray::number(PauseMs) + "}"));
    TSlowProxy slowSsh(Ssh.port, PauseMs);
    const QString session = Session(
        slowSsh.Port(), Ssh.password, "tiger",
        "[Load]\nConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\nSourceSchema=" +
            Server.database.toUtf8() +
            "\nSelectedItems=sl_items,sl_more\nDestSchema=SCOTT\nLoadType=Append\nErrorsToAllow=0\n"
            "TableMaps=-1;sl_items;SL_ITEMS|-1;sl_more;SL_MORE\n");
    QElapsedTimer timer;
    timer.start();
    const TRunResult r = Run({"session=" + session, "parallel=2", LogFileParam()});
    const qint64 elapsed = timer.elapsed();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString() << LogEntries().join('\n').toStdString();
    QStringList ids = FakeLog("bind 0 :P_ID_0 ");
    ids.sort();
    EXPECT_EQ(ids, QStringList({"bind 0 :P_ID_0 '1'", "bind 0 :P_ID_0 '11'", "bind 0 :P_ID_0 '12'",
                                "bind 0 :P_ID_0 '13'", "bind 0 :P_ID_0 '2'", "bind 0 :P_ID_0 '3'"}));
    EXPECT_EQ(FakeLog("logon user=").size(), 2);
    EXPECT_LT(elapsed, 3 * PauseMs) << "a worker's logons ran one after the other";
}

// The source's failure is reported alone, as when nothing was tried beyond it; a destination that
// fails after the source logged on is reported as before.
TEST_F(CmdLineSshLogonTest, FailedLogonsAreReportedAsWhenTheSourceLogsOnFirst) {
    Fake(0);
    struct Case {
        const char* name;
        QString sshPassword;
        QString oraclePassword;
        QString lastEntry;
    };
    const QString sshRefused = "[error]\tCan not via ini login database " + Server.database +
                               ". At SSH connect: SSH server " + Ssh.host + ":" + QString::number(Ssh.port) +
                               " did not accept the password of user \"" + Ssh.user + "\"...";
    const QString oracleRefused =
        "[error]\tCan not via ini login database ORCL. ORA-01017: invalid username/password; logon denied";
    const Case cases[] = {
        {"both refused", "wrong", "wrong", sshRefused},
        {"SSH refused", "wrong", "tiger", sshRefused},
        {"Oracle refused", Ssh.password, "wrong", oracleRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(LogPath());
        QFile::remove(Path("fake.log"));
        const TRunResult r =
            Run({"session=" + Session(Ssh.port, c.sshPassword, c.oraclePassword), LogFileParam()});
        EXPECT_EQ(r.exitCode, 1);
        const QStringList entries = LogEntries();
        ASSERT_FALSE(entries.isEmpty());
        ExpectEntries({entries.last()}, {c.lastEntry});
        EXPECT_EQ(entries.filter("[error]").size(), 1) << entries.join('\n').toStdString();
        EXPECT_TRUE(FakeLog("bind").isEmpty());
        // A destination connection opened meanwhile is closed again.
        EXPECT_EQ(FakeLog("attach").size(), FakeLog("detach").size()) << FakeCalls().join('\n').toStdString();
    }
}
