#pragma once
// Helpers of the tunnel tests: the private OpenSSH server started by scripts/test.sh, a tunnel set
// up for it and the private MariaDB, a small MariaDB client, a way to occupy local ports and one to kill
// the SSH server under a running tunnel.

#include "logon/USSHConnection.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <arpa/inet.h>
#include <csignal>
#include <gtest/gtest.h>
#include <mysql.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

struct TSshTestServer {
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString fingerprint;
};

// Fails the calling test (never skips) when test.sh did not start the private sshd.
inline bool GetSshTestServer(TSshTestServer& server) {
    server.host = qEnvironmentVariable("PENDRAKE_SSH_HOST");
    server.port = qEnvironmentVariableIntValue("PENDRAKE_SSH_PORT");
    server.user = qEnvironmentVariable("PENDRAKE_SSH_USER");
    server.password = qEnvironmentVariable("PENDRAKE_SSH_PASSWORD");
    server.fingerprint = qEnvironmentVariable("PENDRAKE_SSH_HOSTKEY_FINGERPRINT");
    if (server.host.isEmpty() || server.port == 0 || server.password.isEmpty()) {
        ADD_FAILURE() << "No private sshd: PENDRAKE_SSH_HOST/PORT/PASSWORD are unset. Run the tests through "
                         "scripts/test.sh as root, which starts one (see scripts/sshd-private.sh).";
        return false;
    }
    return true;
}

inline void SetUpTunnel(TSSHConnection& tunnel, const TSshTestServer& ssh, const TMysqlTestServer& db) {
    tunnel.SSHHost = ssh.host;
    tunnel.SSHPort = ssh.port;
    tunnel.UserName = ssh.user;
    tunnel.Password = ssh.password;
    tunnel.DestPort = db.port;
}

// Writes into configFolder the known_hosts file of a user who accepted the private sshd's key once, and
// returns the source logon keys that take the run through it.
inline QByteArray AcceptedSshSource(const TSshTestServer& ssh, const TMysqlTestServer& db,
                                    const QString& configFolder) {
    {
        TTempConfigHome home;
        TSSHConnection probe;
        SetUpTunnel(probe, ssh, db);
        probe.SetHostKeyConfirm([](const TSSHHostKeyInfo&, const QString&) { return true; });
        probe.Connect();
        QDir().mkpath(configFolder);
        QFile::remove(configFolder + QStringLiteral("/known_hosts"));
        QFile::copy(probe.KnownHostsFile(), configFolder + QStringLiteral("/known_hosts"));
    }
    return QStringLiteral("UseSSH=1\nSSHHost=%1\nSSHPort=%2\nSSHUserName=%3\nSSHPassword=%4\n"
                          "SSHPasswordEncrypted=0\n")
        .arg(ssh.host)
        .arg(ssh.port)
        .arg(ssh.user, ssh.password)
        .toUtf8();
}

// A plain MariaDB client connection for checking the tunnel from outside the engine.
class TTestMysqlClient {
public:
    TTestMysqlClient() : FMysql(mysql_init(nullptr)) {
        const unsigned int timeout = 20;
        mysql_options(FMysql, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
        mysql_options(FMysql, MYSQL_OPT_READ_TIMEOUT, &timeout);
        mysql_options(FMysql, MYSQL_OPT_WRITE_TIMEOUT, &timeout);
    }
    ~TTestMysqlClient() { mysql_close(FMysql); }
    TTestMysqlClient(const TTestMysqlClient&) = delete;
    TTestMysqlClient& operator=(const TTestMysqlClient&) = delete;

    bool Connect(const TMysqlTestServer& db, int port) {
        return mysql_real_connect(FMysql, "127.0.0.1", db.user.toUtf8().constData(),
                                  db.password.toUtf8().constData(), db.database.toUtf8().constData(),
                                  static_cast<unsigned int>(port), nullptr, 0) != nullptr;
    }
    bool Exec(const QByteArray& sql) { return mysql_real_query(FMysql, sql.constData(), sql.size()) == 0; }
    // First column of the first row, or "<error: ...>".
    QString Scalar(const QByteArray& sql) {
        if (!Exec(sql)) {
            return QStringLiteral("<error: ") + Error() + QLatin1Char('>');
        }
        MYSQL_RES* result = mysql_store_result(FMysql);
        if (result == nullptr) {
            return QStringLiteral("<error: no result>");
        }
        MYSQL_ROW row = mysql_fetch_row(result);
        const QString value = row != nullptr && row[0] != nullptr ? QString::fromUtf8(row[0]) : QString();
        mysql_free_result(result);
        return value;
    }
    QString Error() const { return QString::fromUtf8(mysql_error(FMysql)); }
    MYSQL* Handle() const { return FMysql; }

private:
    MYSQL* FMysql;
};

inline int ListenOn(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

inline bool SomethingListensOn(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool listening = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return listening;
}

// A port nothing listens on right now, chosen by the system.
inline int FreeLoopbackPort() {
    const int fd = ListenOn(0);
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// Listens on count consecutive loopback ports; Base() is the first. Released on destruction.
class TBusyPorts {
public:
    explicit TBusyPorts(int count) {
        // A random start keeps parallel test runs on this machine apart.
        const int start = 20000 + QRandomGenerator::global()->bounded(10000);
        for (int base = start; base < 60000 && FFds.empty(); base += 97) {
            for (int i = 0; i < count; ++i) {
                const int fd = ListenOn(base + i);
                if (fd < 0) {
                    Release();
                    break;
                }
                FFds.push_back(fd);
            }
            FBase = base;
        }
    }
    ~TBusyPorts() { Release(); }
    int Base() const { return FBase; }
    int Count() const { return static_cast<int>(FFds.size()); }
    // Frees all but the first count ports.
    void Keep(int count) {
        while (Count() > count) {
            close(FFds.back());
            FFds.pop_back();
        }
    }
    void Release() { Keep(0); }

private:
    std::vector<int> FFds;
    int FBase = 0;
};

// The inodes of the sockets a process (a folder under /proc) holds.
inline QSet<quint64> SocketInodes(const QString& processFolder) {
    QSet<quint64> inodes;
    const QDir fds(processFolder + QStringLiteral("/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        const qsizetype open = target.indexOf(QStringLiteral("socket:["));
        if (open >= 0) {
            inodes.insert(target.mid(open + 8).chopped(1).toULongLong());
        }
    }
    return inodes;
}

struct TTcpSocket {
    int localPort = 0;
    int remotePort = 0;
    quint64 inode = 0;
};

inline QList<TTcpSocket> TcpSockets() {
    QList<TTcpSocket> sockets;
    QFile file(QStringLiteral("/proc/net/tcp"));
    if (!file.open(QIODevice::ReadOnly)) {
        return sockets;
    }
    file.readLine(); // the heading
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().simplified().split(' ');
        if (fields.size() > 9) {
            sockets.append({fields[1].split(':').value(1).toInt(nullptr, 16),
                            fields[2].split(':').value(1).toInt(nullptr, 16), fields[9].toULongLong()});
        }
    }
    return sockets;
}

// Kills (SIGKILL) the processes of the SSH server at sshPort that serve the connections of a client
// process ("/proc/self" or "/proc/<pid>"), as if the SSH server died; its listener and the sessions of
// other processes live on. Returns how many processes were killed.
inline int KillSshServerOf(const QString& clientFolder, int sshPort) {
    const QSet<quint64> mine = SocketInodes(clientFolder);
    const QList<TTcpSocket> sockets = TcpSockets();
    QSet<int> clientPorts;
    for (const TTcpSocket& socket : sockets) {
        if (socket.remotePort == sshPort && mine.contains(socket.inode)) {
            clientPorts.insert(socket.localPort);
        }
    }
    QSet<quint64> serverEnds;
    for (const TTcpSocket& socket : sockets) {
        if (socket.localPort == sshPort && clientPorts.contains(socket.remotePort)) {
            serverEnds.insert(socket.inode);
        }
    }
    int killed = 0;
    for (const QString& pid :
         QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs)) {
        if (SocketInodes(QStringLiteral("/proc/") + pid).intersects(serverEnds) &&
            ::kill(pid.toInt(), SIGKILL) == 0) {
            ++killed;
        }
    }
    return killed;
}
