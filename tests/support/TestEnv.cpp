#include "support/TestEnv.h"

#include "core/UConfigIni.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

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
    return true;
}

TTempConfigHome::TTempConfigHome()
    : FOldValue(qgetenv("XDG_CONFIG_HOME")), FHadValue(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
    qputenv("XDG_CONFIG_HOME", FDir.path().toUtf8());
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
