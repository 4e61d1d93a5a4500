/*
 * Gives tests access to the private MySQL server named by environment variables, a database on it
 * for this process alone, a temporary per-user configuration folder, and helpers that make log
 * text comparable between runs. The first successful GetMysqlTestServer creates the database and
 * records it in a process-wide record. Later calls reuse that name, and DropMysqlTestDatabase
 * removes it when the test main's environment tears down. TTempConfigHome switches XDG_CONFIG_HOME
 * and reloads the configuration both when it is built and when it is destroyed.
 */
#include "support/TestEnv.h"

#include "core/UConfigIni.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <mysql.h>

namespace {
// Test processes run side by side on one server: each works in a database of its own, made on first
// use and dropped when its tests end, so fixed table names never meet another process's.
struct TProcessDatabase {
    // Keeps the settings the database was created with, so the drop reaches the same server and
    // name.
    TMysqlTestServer server;
    bool made = false;
};

TProcessDatabase& ProcessDatabase() {
    static TProcessDatabase database;
    return database;
}

// Connects without a default database, runs one statement and closes again. A failure is reported
// as a test failure with the statement and the server's error text, so callers only check the
// returned flag.
bool ExecOnServer(const TMysqlTestServer& server, const QByteArray& sql) {
    MYSQL* conn = mysql_init(nullptr);
    bool ok = conn != nullptr &&
              mysql_real_connect(conn, server.host.toUtf8().constData(), server.user.toUtf8().constData(),
                                 server.password.toUtf8().constData(), nullptr,
                                 static_cast<unsigned>(server.port), nullptr, 0) != nullptr;
    ok = ok && mysql_query(conn, sql.constData()) == 0;
    if (!ok) {
        ADD_FAILURE() << sql.constData() << ": " << (conn != nullptr ? mysql_error(conn) : "no memory");
    }
    mysql_close(conn);
    return ok;
}
} // namespace

void DropMysqlTestDatabase() {
    TProcessDatabase& database = ProcessDatabase();
    if (database.made) {
        ExecOnServer(database.server, "DROP DATABASE IF EXISTS `" + database.server.database.toUtf8() + '`');
        // Cleared so a second call does not try the drop again.
        database.made = false;
    }
}

bool GetMysqlTestServer(TMysqlTestServer& server) {
    server.host = qEnvironmentVariable("PENDRAKE_MYSQL_HOST");
    server.port = qEnvironmentVariableIntValue("PENDRAKE_MYSQL_PORT");
    server.user = qEnvironmentVariable("PENDRAKE_MYSQL_USER");
    server.password = qEnvironmentVariable("PENDRAKE_MYSQL_PASSWORD");
    server.socket = qEnvironmentVariable("PENDRAKE_MYSQL_SOCKET");
    server.database = qEnvironmentVariable("PENDRAKE_MYSQL_DATABASE");
    if (server.host.isEmpty() || server.port == 0) {
        ADD_FAILURE() << "No private MariaDB: PENDRAKE_MYSQL_HOST/PORT are unset. Run the tests through "
                         "scripts/test.sh, which starts one.";
        return false;
    }
    TProcessDatabase& database = ProcessDatabase();
    if (!database.made) {
        const QString base = server.database.isEmpty() ? QStringLiteral("pendrake_test") : server.database;
        // The base name gets the process id appended; for example, pid 4321 gives the base
        // followed by "_4321".
        server.database = base + QLatin1Char('_') + QString::number(QCoreApplication::applicationPid());
        if (!ExecOnServer(server, "CREATE DATABASE IF NOT EXISTS `" + server.database.toUtf8() +
                                      "` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci")) {
            return false;
        }
        database.server = server;
        database.made = true;
    }
    // Later calls get the name made by the first call, whatever PENDRAKE_MYSQL_DATABASE says.
    server.database = database.server.database;
    return true;
}

TTempConfigHome::TTempConfigHome()
    : FOldValue(qgetenv("XDG_CONFIG_HOME")), FHadValue(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
    qputenv("XDG_CONFIG_HOME", FDir.path().toUtf8());
    // Reloading makes the configuration read from the new folder; the destructor reloads again
    // after the old value is back.
    TConfigIni::Reload();
}

TTempConfigHome::~TTempConfigHome() {
    if (FHadValue) {
        qputenv("XDG_CONFIG_HOME", FOldValue);
    } else {
        qunsetenv("XDG_CONFIG_HOME");
    }
    TConfigIni::Reload();
}

QString BlankElapsed(QString text) {
    // Matches, for example, "Elapsed: 0:00:07" or "Elapsed: 12:03:45": any number of hour digits,
    // then two-digit minutes and seconds.
    static const QRegularExpression elapsed(QStringLiteral("Elapsed: \\d+:\\d\\d:\\d\\d"));
    return text.replace(elapsed, QStringLiteral("Elapsed: T"));
}

QStringList BlankElapsed(QStringList texts) {
    for (QString& text : texts) {
        text = BlankElapsed(std::move(text));
    }
    return texts;
}

QStringList LogLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    // Removes one leading bracketed stamp and the space after it. Lines are split on CRLF, and
    // empty ones are dropped.
    static const QRegularExpression stamp(QStringLiteral("^\\[[^\\]]*\\] "));
    QStringList lines;
    for (const QString& line :
         QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        lines.append(BlankElapsed(QString(line).remove(stamp)));
    }
    return lines;
}

TStringList MysqlLogonParams(const TMysqlTestServer& server) {
    TStringList params;
    params.Add("mysql_server=" + server.host);
    params.Add("mysql_port=" + QString::number(server.port));
    params.Add("mysql_username=" + server.user);
    params.Add("mysql_password=" + server.password);
    params.Add("mysql_database=" + server.database);
    return params;
}
