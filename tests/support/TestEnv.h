#pragma once
// Test helpers: the private MariaDB started by scripts/test.sh, and a throw-away per-user folder.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "core/UStringList.h"

struct TMysqlTestServer {
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString socket;
    QString database;
};

// The private server's settings; fails the calling test (never skips) when test.sh did not start one.
// The database is this process's own (made on the first call), so test processes can run in parallel.
// Use as: TMysqlTestServer s; ASSERT_TRUE(GetMysqlTestServer(s));
bool GetMysqlTestServer(TMysqlTestServer& server);
// Drops this process's database when one was made; the test main calls it after the last test.
void DropMysqlTestDatabase();

// The command-line logon parameters that reach the private server.
TStringList MysqlLogonParams(const TMysqlTestServer& server);

// Points XDG_CONFIG_HOME at a fresh temporary folder for the lifetime of the object and re-reads
// config.ini; restores the previous value afterwards.
class TTempConfigHome {
public:
    TTempConfigHome();
    ~TTempConfigHome();
    QString Path() const { return FDir.path(); }

private:
    QTemporaryDir FDir;
    QByteArray FOldValue;
    bool FHadValue;
};

// Run times depend on the machine and its load: texts with "Elapsed: hh:mm:ss" are compared with
// "Elapsed: T" in its place.
QString BlankElapsed(QString text);
QStringList BlankElapsed(QStringList texts);

// Lines of a log file without their "[time stamp] " prefix, run times blanked.
QStringList LogLines(const QString& path);
