#pragma once
// Runs the real executable with parameters: the private MariaDB as the source, the fake Oracle client
// as the destination (found through LD_LIBRARY_PATH like a real client), a private per-user folder.
// Gives the exit code, both output streams, the log file's entries and the fake client's call log; a run
// during which the fake client saw a violation fails the test.

#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"
#include "support/FakeOciLog.h"
#include "support/QtPrinters.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A column of a destination table as the fake Oracle client describes it.
struct TFakeColumn {
    QString name;
    QString type;      // VARCHAR2, NUMBER, DATE, CLOB, ...
    int size = 0;      // characters, for character types
    int precision = 0; // for NUMBER; 0: none
    int scale = 0;
    bool nullable = true;
};

// The fake client's answers to the dictionary queries about destination tables of SCOTT: every listed
// table has these columns and key columns. `more` holds further statement entries, which are matched
// first; `extra` further members of the script ("faults": ...).
inline QByteArray FakeDictionary(const QList<TFakeColumn>& columns, const QStringList& tables,
                                 const QStringList& keys, const QByteArray& more = {},
                                 const QByteArray& extra = {}) {
    const auto text = [](const QString& t) { return QStringLiteral("\"%1\"").arg(t); };
    const auto number = [](int n) {
        return n > 0 ? QStringLiteral("\"%1\"").arg(n) : QStringLiteral("null");
    };
    QStringList described, typed, made, keyRows, tableRows;
    for (const TFakeColumn& c : columns) {
        const bool character = c.type.contains(QLatin1String("CHAR"));
        described << QStringLiteral("[%1, %2, %3, %4, %5, %6, null]")
                         .arg(text(c.name), text(c.type), text(QString::number(character ? c.size : 0)),
                              number(c.precision), c.precision > 0 ? text(QString::number(c.scale)) : "null",
                              text(c.nullable ? "Y" : "N"));
        typed << QStringLiteral("[%1, %2]").arg(text(c.name), text(c.type));
        QString column = QStringLiteral("{\"name\": %1, \"type\": %2").arg(text(c.name), text(c.type));
        if (character) {
            column += QStringLiteral(", \"size\": %1").arg(c.size);
        }
        if (c.precision > 0) {
            column += QStringLiteral(", \"precision\": %1, \"scale\": %2").arg(c.precision).arg(c.scale);
        }
        made << column + (c.nullable ? QStringLiteral("}") : QStringLiteral(", \"nullable\": false}"));
    }
    for (const QString& key : keys) {
        keyRows << QStringLiteral("[%1]").arg(text(key));
    }
    for (const QString& table : tables) {
        tableRows << QStringLiteral("[null, \"SCOTT\", %1, \"TABLE\"]").arg(text(table));
    }
    const QString v128 = QStringLiteral("\"type\": \"VARCHAR2\", \"size\": 128");
    QString json = QStringLiteral("{\"statements\": [");
    if (!more.isEmpty()) {
        json += QString::fromUtf8(more) + QLatin1Char(',');
    }
    json += QStringLiteral(
                "{\"match\": \"SELECT COLUMN_NAME,DATA_TYPE,CHAR_LENGTH\", \"columns\": [{\"name\": "
                "\"COLUMN_NAME\", "
                "%1}, {\"name\": \"DATA_TYPE\", %1}, {\"name\": \"CHAR_LENGTH\", \"type\": \"NUMBER\"}, "
                "{\"name\": \"DATA_PRECISION\", \"type\": \"NUMBER\"}, {\"name\": \"DATA_SCALE\", \"type\": "
                "\"NUMBER\"}, "
                "{\"name\": \"NULLABLE\", \"type\": \"VARCHAR2\", \"size\": 1}, {\"name\": \"DATA_DEFAULT\", "
                "\"type\": \"VARCHAR2\", \"size\": 4000}], \"rows\": [%2]},")
                .arg(v128, described.join(", "));
    json +=
        QStringLiteral("{\"match\": \"SELECT COLUMN_NAME,DATA_TYPE FROM ALL_TAB_COLUMNS\", \"columns\": "
                       "[{\"name\": \"COLUMN_NAME\", %1}, {\"name\": \"DATA_TYPE\", %1}], \"rows\": [%2]},")
            .arg(v128, typed.join(", "));
    json +=
        QStringLiteral("{\"match\": \"FROM user_ind_columns c, user_indexes i\", \"columns\": [{\"name\": "
                       "\"COLUMN_NAME\", %1}, {\"name\": \"INDEX_NAME\", %1}, {\"name\": \"UNIQUENESS\", "
                       "\"type\": \"VARCHAR2\", \"size\": 9}], \"rows\": []},")
            .arg(v128);
    json += QStringLiteral("{\"match\": \"FROM all_constraints cons, all_cons_columns cols\", \"columns\": "
                           "[{\"name\": \"COLUMN_NAME\", %1}], \"rows\": [%2]},")
                .arg(v128, keyRows.join(", "));
    json += QStringLiteral(
                "{\"match\": \"FROM ALL_TABLES\", \"columns\": [{\"name\": \"TABLE_CATALOG\", \"type\": "
                "\"VARCHAR2\", \"size\": 1}, {\"name\": \"TABLE_SCHEMA\", %1}, {\"name\": "
                "\"TABLE_NAME\", %1}, {\"name\": \"TABLE_TYPE\", \"type\": \"VARCHAR2\", \"size\": 5}], "
                "\"rows\": [%2]},")
                .arg(v128, tableRows.join(", "));
    json +=
        QStringLiteral("{\"match\": \"where 1=0\", \"columns\": [%1], \"rows\": []}]").arg(made.join(", "));
    if (!extra.isEmpty()) {
        json += QStringLiteral(", ") + QString::fromUtf8(extra);
    }
    return (json + QLatin1Char('}')).toUtf8();
}

// CL_ITEMS of the command-line tests: ID NUMBER(10) NOT NULL, NAME VARCHAR2(20), AMOUNT NUMBER(10,2),
// MADE DATE.
inline const QList<TFakeColumn> ItemColumns = {{"ID", "NUMBER", 0, 10, 0, false},
                                               {"NAME", "VARCHAR2", 20},
                                               {"AMOUNT", "NUMBER", 0, 10, 2},
                                               {"MADE", "DATE"}};

struct TRunResult {
    int exitCode = -1;
    QString out;
    QString err;
};

class CmdLineTest : public ::testing::Test {
protected:
    static QString Binary() { return QStringLiteral(PENDRAKE_BINARY_DIR "/src/Pendrake"); }
    static QString FakeFolder() { return QStringLiteral(PENDRAKE_BINARY_DIR "/tests/fakeoci/lib"); }

    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        ASSERT_TRUE(GetMysqlTestServer(Server));
        ASSERT_TRUE(QFile::exists(Binary())) << "build the Pendrake target first";
    }

    QString Path(const QString& name) const { return Dir.filePath(name); }
    QString LogPath() const { return Path(QStringLiteral("run.log")); }

    void WriteFile(const QString& name, const QByteArray& text) const {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // The fake client's answers (users, errors, result sets) for the next run.
    void FakeScript(const QByteArray& json) const { WriteFile(QStringLiteral("fake.json"), json); }

    TRunResult Run(const QStringList& args) const {
        const QString fakeLog = Path(QStringLiteral("fake.log"));
        const qint64 fakeLogBefore = QFile(fakeLog).size();
        auto process = Start(args);
        const TRunResult result = Finish(*process);
        ExpectNoFakeViolations(fakeLog, fakeLogBefore);
        return result;
    }

    // Starts the executable without waiting for it (for tests that act on the running process).
    std::unique_ptr<QProcess> Start(const QStringList& args) const {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(Environment());
        process->start(Binary(), args);
        return process;
    }

    static TRunResult Finish(QProcess& process) {
        TRunResult result;
        if (!process.waitForFinished(180000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "Pendrake did not finish";
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), FakeFolder());
        env.remove(QStringLiteral("ORACLE_HOME"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("PENDRAKE_FAKEOCI_LOG"), Path(QStringLiteral("fake.log")));
        env.insert(QStringLiteral("PENDRAKE_FAKEOCI_SCRIPT"), Path(QStringLiteral("fake.json")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("config")));
        // Bad-row files go to the documents folder under it.
        env.insert(QStringLiteral("HOME"), Path(QStringLiteral("home")));
        // The private server's variables must not stand in for passwords a test leaves out.
        env.remove(QStringLiteral("PENDRAKE_MYSQL_PASSWORD"));
        env.remove(QStringLiteral("PENDRAKE_ORACLE_PASSWORD"));
        env.insert(ExtraEnv);
        return env;
    }

    // The texts the run logged, one per time-stamped entry (an entry may span lines), run times blanked.
    QStringList LogEntries() const {
        QFile file(LogPath());
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        static const QRegularExpression stamp(
            QStringLiteral("(?:^|\r\n)\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{3}\\] "));
        QStringList entries = QString::fromUtf8(file.readAll()).split(stamp);
        entries.removeFirst(); // before the first stamp
        if (!entries.isEmpty() && entries.last().endsWith(QStringLiteral("\r\n"))) {
            entries.last().chop(2);
        }
        return BlankElapsed(entries);
    }

    // The logged account of an item's rows.
    static QString Counts(int read, int written, int unread = 0) {
        return QStringLiteral("Rows read: %1, written: %2, refused: %3, not converted: %4")
            .arg(read)
            .arg(written)
            .arg(read - written)
            .arg(unread);
    }

    // Compares log entries; an expected entry ending in "..." only has to start the actual one.
    static void ExpectEntries(const QStringList& actual, const QStringList& expected) {
        ASSERT_EQ(actual.size(), expected.size()) << actual.join("\n").toStdString();
        for (qsizetype i = 0; i < actual.size(); ++i) {
            const QString& e = expected.at(i);
            if (e.endsWith(QStringLiteral("..."))) {
                EXPECT_TRUE(actual.at(i).startsWith(e.chopped(3))) << actual.at(i).toStdString();
            } else {
                EXPECT_EQ(actual.at(i), e);
            }
        }
    }

    // Lines of the fake client's call log starting with prefix. The binds of an array's elements read
    // as the binds of rows written one by one ("bind 0 :NAME value", in row order): what the rows
    // bound is the same whether they went in arrays or one statement each. FakeCalls keeps the
    // element numbers.
    QStringList FakeLog(const QString& prefix = QString()) const {
        static const QRegularExpression element(QStringLiteral("^bind \\d+ :"));
        QStringList lines = FakeCalls();
        for (QString& line : lines) {
            line.replace(element, QStringLiteral("bind 0 :"));
        }
        if (!prefix.isEmpty()) {
            lines = lines.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(prefix)));
        }
        return lines;
    }
    QStringList FakeCalls(const QString& prefix = QString()) const {
        QFile file(Path(QStringLiteral("fake.log")));
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (!prefix.isEmpty()) {
            lines = lines.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(prefix)));
        }
        return lines;
    }

    QStringList MysqlParams(const QString& password = QString()) const {
        return {QStringLiteral("mysql_server=") + Server.host,
                QStringLiteral("mysql_port=") + QString::number(Server.port),
                QStringLiteral("mysql_username=") + Server.user,
                QStringLiteral("mysql_password=") + (password.isNull() ? Server.password : password),
                QStringLiteral("mysql_database=") + Server.database};
    }
    static QStringList OracleParams() {
        // A direct logon; the database parameter may hold any connect text.
        return {QStringLiteral("oracle_database=dbhost:1521:ORCL"), QStringLiteral("oracle_username=scott"),
                QStringLiteral("oracle_password=tiger")};
    }
    QStringList LogonParams() const { return MysqlParams() + OracleParams(); }
    QString LogFileParam() const { return QStringLiteral("logfile=") + LogPath(); }

    // The logon sections of a session file for the private MariaDB and the fake Oracle.
    QByteArray LogonSections(int mysqlPort, const QString& oracleUser, const QString& oraclePassword) const {
        return (QStringLiteral("[SourceDB]\nDBType=Mysql\nServer=%1\nPort=%2\nUsername=%3\nPassword=%4\n"
                               "PasswordEncrypted=0\nDatabase=%5\nUseUnicode=True\n"
                               "[TargetDB]\nDBType=Oracle\nProtocol=OCI Connect\nDatabase=ORCL\n"
                               "Username=%6\nPassword=%7\nPasswordEncrypted=0\nUseUnicode=True\n")
                    .arg(Server.host)
                    .arg(mysqlPort)
                    .arg(Server.user, Server.password, Server.database, oracleUser, oraclePassword))
            .toUtf8();
    }

    // A connection to the private MariaDB for preparing and checking data.
    std::unique_ptr<TUniConnection> Mysql() const {
        auto connection = std::make_unique<TUniConnection>();
        connection->ProviderName = QStringLiteral("MySQL");
        connection->Server = Server.host;
        connection->Port = Server.port;
        connection->Username = Server.user;
        connection->Password = Server.password;
        connection->Database = Server.database;
        connection->Connect();
        return connection;
    }
    static QString Scalar(TUniConnection& connection, const QString& sql) {
        TUniQuery query;
        query.Connection = &connection;
        query.SetSQL(sql);
        query.Open();
        return query.Eof() ? QStringLiteral("<no row>") : query.Fields(0)->AsString();
    }

    QTemporaryDir Dir;
    TMysqlTestServer Server;
    QProcessEnvironment ExtraEnv; // added to the program's environment
};
