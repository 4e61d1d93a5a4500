// Faults on the reading and reporting side of a run of the executable, from the private MariaDB into
// the fake Oracle client: the source connection killed while rows stream, rows the source gained after
// counting, SIGTERM during a run, a bad-row file or log on a full disk, and bad-row files of several
// items. Every row read is either committed or reported; the run says so and fails.

#include "CmdLineFixture.h"
#include "integration/SshTestSupport.h"
#include "integration/TinyDisk.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <csignal>

namespace {

constexpr int BigRows = 3000;

class CmdLineReadFaultsTest : public CmdLineTest {
protected:
    void SetUp() override {
        CmdLineTest::SetUp();
        auto mysql = Mysql();
        mysql->ExecSQL("DROP TABLE IF EXISTS rf_big");
        mysql->ExecSQL("CREATE TABLE rf_big (id INT PRIMARY KEY, name VARCHAR(200))");
        // 3000 rows in one statement: ids 1..3000 from a cross join of digits.
        mysql->ExecSQL(
            "INSERT INTO rf_big SELECT n, CONCAT('name ', n) FROM (SELECT a.d + 10 * b.d + 100 * c.d "
            "+ 1000 * e.d + 1 AS n FROM (SELECT 0 d UNION SELECT 1 UNION SELECT 2 UNION SELECT 3 "
            "UNION SELECT 4 UNION SELECT 5 UNION SELECT 6 UNION SELECT 7 UNION SELECT 8 UNION "
            "SELECT 9) a, (SELECT 0 d UNION SELECT 1 UNION SELECT 2 UNION SELECT 3 UNION SELECT 4 "
            "UNION SELECT 5 UNION SELECT 6 UNION SELECT 7 UNION SELECT 8 UNION SELECT 9) b, "
            "(SELECT 0 d UNION SELECT 1 UNION SELECT 2 UNION SELECT 3 UNION SELECT 4 UNION SELECT "
            "5 UNION SELECT 6 UNION SELECT 7 UNION SELECT 8 UNION SELECT 9) c, (SELECT 0 d UNION "
            "SELECT 1 UNION SELECT 2) e) s");
        Fake();
    }

    void Fake(const QByteArray& more = {}) const {
        FakeScript(
            FakeDictionary({ItemColumns.at(0), {"NAME", "VARCHAR2", 200}}, {"CL_ITEMS"}, {"ID"}, more));
    }

    // A query session of the private MariaDB into CL_ITEMS (ID, NAME).
    QString QuerySession(const QString& name, const QString& sql, const QByteArray& more = {}) const {
        QString text = sql;
        text.replace('\n', "{<br>}");
        WriteFile(name, LogonSections(Server.port, "scott", "tiger") +
                            "[Load]\nConvertType=QueryToTable\nSourceType=Query\nDestType=Table\nSql=" +
                            text.toUtf8() +
                            "\nDestSchema=SCOTT\nDestTable=CL_ITEMS\nDestFields=ID;;;|NAME;;;\nLoadType=0\n"
                            "LoadRowsType=All\nErrorsToAllow=0\n" +
                            more);
        return Path(name);
    }

    // Rows the fake client was given, by their ID binds.
    QStringList BoundIds() const {
        QStringList ids;
        for (const QString& line : FakeLog(QStringLiteral("bind 0 :P_ID_0 "))) {
            ids.append(line.mid(15));
        }
        return ids;
    }

    // The id of the connection running a statement that starts with prefix, or 0.
    qint64 ConnectionRunning(TUniConnection& mysql, const QString& prefix) const {
        // Only this test process's database: tests running beside it run the same statements.
        const QString id = Scalar(mysql, "SELECT COALESCE(MAX(id), 0) FROM information_schema.processlist "
                                         "WHERE info LIKE '" +
                                             prefix + "%' AND id <> CONNECTION_ID() AND db = DATABASE()");
        return id.toLongLong();
    }

    // Waits until a statement starting with prefix runs and the fake client has received at least
    // `rows` rows.
    qint64 WaitForStream(TUniConnection& mysql, const QString& prefix, int rows) const {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 60000) {
            const qint64 id = ConnectionRunning(mysql, prefix);
            if (id != 0 && BoundIds().size() >= rows) {
                return id;
            }
            QThread::msleep(50);
        }
        return 0;
    }

    // The commits and rollbacks the fake client was asked for, in order.
    QStringList Endings() const {
        static const QRegularExpression ending(QStringLiteral("^(commit|rollback)"));
        return FakeLog().filter(ending);
    }

    static inline const QString SlowSql = "select id, name from rf_big where sleep(0.001) = 0";

    // The slow query session with its source logon through the private sshd, whose host key the run
    // finds in its key store as a user who accepted it once has it.
    QString SshQuerySession(const TSshTestServer& ssh) const {
        const QByteArray source = AcceptedSshSource(ssh, Server, Path("config/Pendrake"));
        const QString session = QuerySession("ssh.ulq", SlowSql);
        QFile file(session);
        file.open(QIODevice::ReadOnly);
        QByteArray text = file.readAll();
        file.close();
        text.replace("[SourceDB]\n", "[SourceDB]\n" + source);
        WriteFile("ssh.ulq", text);
        return session;
    }
};
} // namespace

TEST_F(CmdLineReadFaultsTest, SourceKilledWhileStreamingEndsTheItemWithRowsReadAndNotRead) {
    const QString session = QuerySession("slow.ulq", SlowSql);
    auto process = Start({"session=" + session, LogFileParam()});
    auto mysql = Mysql();
    const qint64 reader = WaitForStream(*mysql, "select id, name from rf_big", 200);
    ASSERT_NE(reader, 0) << "the run never streamed its rows";
    mysql->ExecSQL("KILL " + QString::number(reader));
    const TRunResult r = Finish(*process);

    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    const QStringList ids = BoundIds();
    const int read = static_cast<int>(ids.size());
    ASSERT_GT(read, 0);
    ASSERT_LT(read, BigRows);
    // Rows 1..read, each once, and no row made up from the broken cursor.
    for (int i = 0; i < read; ++i) {
        ASSERT_EQ(ids.at(i), "'" + QString::number(i + 1) + "'");
    }
    EXPECT_EQ(Endings().value(Endings().size() - 1), "commit");
    const QString broke = "Reading the source broke off after " + QString::number(read) + " rows; " +
                          QString::number(BigRows - read) + " of the " + QString::number(BigRows) +
                          " rows counted at the start were not read: ";
    const QString log = LogEntries().join('\n');
    EXPECT_TRUE(log.contains(broke)) << log.toStdString();
    EXPECT_TRUE(log.contains(QString::number(read) + " records    Elapsed: ")) << log.toStdString();
    EXPECT_TRUE(log.contains("Convert Failed")) << log.toStdString();
    EXPECT_FALSE(log.contains("rows can not convert")) << log.toStdString();
    EXPECT_TRUE(r.err.contains("Read Data Error, at: Row " + QString::number(read + 1)))
        << r.err.toStdString();
}

TEST_F(CmdLineReadFaultsTest, SshServerKilledWhileStreamingFailsTheRunAndSaysWhy) {
    TSshTestServer ssh;
    ASSERT_TRUE(GetSshTestServer(ssh));
    const QString session = SshQuerySession(ssh);
    auto process = Start({"session=" + session, LogFileParam()});
    auto mysql = Mysql();
    ASSERT_NE(WaitForStream(*mysql, "select id, name from rf_big", 200), 0)
        << "the run never streamed its rows";
    EXPECT_GT(KillSshServerOf("/proc/" + QString::number(process->processId()), ssh.port), 0);
    const TRunResult r = Finish(*process);

    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    const QStringList ids = BoundIds();
    const int read = static_cast<int>(ids.size());
    ASSERT_LT(read, BigRows);
    for (int i = 0; i < read; ++i) {
        ASSERT_EQ(ids.at(i), "'" + QString::number(i + 1) + "'");
    }
    const QString log = LogEntries().join('\n');
    EXPECT_TRUE(log.contains("Reading the source broke off after " + QString::number(read) + " rows; " +
                             QString::number(BigRows - read) + " of the " + QString::number(BigRows) +
                             " rows counted at the start were not read: "))
        << log.toStdString();
    EXPECT_TRUE(log.contains("(SSH tunnel: The SSH connection to the server was lost")) << log.toStdString();
    EXPECT_TRUE(log.contains(QString::number(read) + " records    Elapsed: ")) << log.toStdString();
    EXPECT_TRUE(log.contains("Convert Failed")) << log.toStdString();
}

TEST_F(CmdLineReadFaultsTest, RowsTheSourceGainedAfterCountingAreReadAndReported) {
    // Each run of the statement sees 10 rows more than the run before, as if rows were inserted
    // between the count and the streaming statement.
    const QString session = QuerySession(
        "grow.ulq", "select id, name from rf_big, (select @rf_lim := coalesce(@rf_lim, 0) + 10 as lim) l "
                    "where id <= l.lim");
    const TRunResult r = Run({"session=" + session, LogFileParam()});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList entries = LogEntries();
    static const QRegularExpression difference(
        "^(\\d+) rows were read; the source counted (\\d+) rows at the start\\.$");
    const QStringList lines = entries.filter(difference);
    ASSERT_EQ(lines.size(), 1) << entries.join('\n').toStdString();
    const QRegularExpressionMatch m = difference.match(lines.first());
    const int read = m.captured(1).toInt();
    EXPECT_EQ(read, m.captured(2).toInt() + 10);
    EXPECT_EQ(BoundIds().size(), read);
    EXPECT_TRUE(entries.contains("Total Convert Records: " + QString::number(read)))
        << entries.join('\n').toStdString();
}

TEST_F(CmdLineReadFaultsTest, FirstSignalStopsLikeStopSecondEndsAtOnce) {
    const QString session = QuerySession("slow.ulq", SlowSql);
    {
        auto process = Start({"session=" + session, LogFileParam(), "report=" + Path("stop.json")});
        auto mysql = Mysql();
        ASSERT_NE(WaitForStream(*mysql, "select id, name from rf_big", 200), 0);
        ::kill(static_cast<pid_t>(process->processId()), SIGTERM);
        const TRunResult r = Finish(*process);
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        const int written = static_cast<int>(BoundIds().size());
        EXPECT_LT(written, BigRows);
        // Everything written is committed and the log says how much: the rows read since the last
        // array of 1000 go in an array of their own.
        EXPECT_EQ(Endings().value(Endings().size() - 1), "commit");
        const QStringList arrays = FakeLog("execute iters=").filter(QRegularExpression("batch-errors$"));
        ASSERT_FALSE(arrays.isEmpty());
        if (written % 1000 != 0) {
            EXPECT_EQ(arrays.last(), QStringLiteral("execute iters=%1 batch-errors").arg(written % 1000));
        }
        const QStringList entries = LogEntries();
        const QString log = entries.join('\n');
        EXPECT_TRUE(entries.contains("Stopped")) << log.toStdString();
        EXPECT_TRUE(log.contains(QString::number(written) + " records    Elapsed: ")) << log.toStdString();
        EXPECT_TRUE(entries.contains("Total Convert Records: " + QString::number(written)))
            << log.toStdString();
        EXPECT_TRUE(r.err.contains("Stopped by signal 15")) << r.err.toStdString();
        // The report says the same.
        QFile file(Path("stop.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject report = QJsonDocument::fromJson(file.readAll()).object();
        EXPECT_TRUE(report["stopped"].toBool());
        EXPECT_EQ(report["exit_status"].toInt(), 1);
        const QJsonObject item = report["sessions"][0]["items"][0].toObject();
        EXPECT_EQ(item["status"].toString(), "Stopped");
        EXPECT_EQ(item["rows_written"].toInt(), written);
        EXPECT_EQ(report["totals"]["rows_written"].toInt(), written);
    }
    {
        // The first signal arrives while the source still counts its rows; the second ends the process.
        QFile::remove(Path("fake.log"));
        auto process = Start({"session=" + session, LogFileParam()});
        auto mysql = Mysql();
        QElapsedTimer timer;
        timer.start();
        while (ConnectionRunning(*mysql, "SELECT COUNT(*)") == 0 && timer.elapsed() < 60000) {
            QThread::msleep(20);
        }
        const auto pid = static_cast<pid_t>(process->processId());
        ::kill(pid, SIGTERM);
        QThread::msleep(200);
        ::kill(pid, SIGTERM);
        timer.restart();
        const TRunResult r = Finish(*process);
        EXPECT_LT(timer.elapsed(), 2000);
        EXPECT_EQ(r.exitCode, 128 + SIGTERM) << r.err.toStdString();
        EXPECT_TRUE(BoundIds().isEmpty());
    }
}

TEST_F(CmdLineReadFaultsTest, BadRowFileOnAFullDiskFailsTheItemLoudly) {
    // Every row is refused; the bad-row file cannot take them all.
    QByteArray errors;
    for (int i = 0; i < 600; ++i) {
        errors += QByteArray(errors.isEmpty() ? "" : ", ") + "\"" + QByteArray::number(i) +
                  "\": \"ORA-01438: value larger than specified precision allowed for this column\"";
    }
    Fake(R"({"match": "insert into \"SCOTT\".\"CL_ITEMS\"", "rowErrors": {)" + errors + "}}");
    const QString folder = Path("home") + "/Documents/Pendrake";
    TTinyDisk disk(folder, "size=64k");
    if (!disk.Mounted()) {
        GTEST_SKIP() << "mounting a tmpfs needs root: the full-disk case was not tried";
    }
    disk.Fill(6 * 1024);
    const QString session = QuerySession(
        "full.ulq", "select id, concat(name, repeat('x', 150)) from rf_big where id <= 600 order by id");
    const TRunResult r = Run({"session=" + session, LogFileParam()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Write bad file error: ")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("No space left on device")) << r.err.toStdString();
    const QString log = LogEntries().join('\n');
    EXPECT_TRUE(log.contains("Rows refused by the destination cannot be recorded in the bad-row file "))
        << log.toStdString();
    EXPECT_TRUE(log.contains(" rows refused by the destination are not in the bad-row file."))
        << log.toStdString();
    EXPECT_TRUE(log.contains("Convert Failed")) << log.toStdString();
    // The item stopped at the first rows it could not record instead of refusing all 600 quietly.
    // The rows went to Oracle in one array, so all 600 were bound before the first refusal was known;
    // one by one, the item stops before the rest are written.
    static const QRegularExpression missing(
        "(\\d+) rows refused by the destination are not in the bad-row file");
    const QRegularExpressionMatch m = missing.match(log);
    ASSERT_TRUE(m.hasMatch()) << log.toStdString();
    EXPECT_GT(m.captured(1).toInt(), 0);
    EXPECT_LE(m.captured(1).toInt(), static_cast<int>(BoundIds().size()));
}

TEST_F(CmdLineReadFaultsTest, LogOnAFullDiskIsReportedOnStandardError) {
    const QString folder = Path("logdisk");
    TTinyDisk disk(folder, "size=16k");
    if (!disk.Mounted()) {
        GTEST_SKIP() << "mounting a tmpfs needs root: the full-disk case was not tried";
    }
    disk.Fill(0);
    const QString session = QuerySession("few.ulq", "select id, name from rf_big where id <= 3");
    const TRunResult r = Run({"session=" + session, "logfile=" + folder + "/run.log"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("Cannot write log file")) << r.err.toStdString();
}

TEST_F(CmdLineReadFaultsTest, EachQuerySessionOfAWorkspaceKeepsItsOwnBadRowFile) {
    Fake(
        R"({"match": "insert into \"SCOTT\".\"CL_ITEMS\"", "rowErrors": {"0": "ORA-01438: value larger than specified precision allowed for this column"}})");
    const QString refused = QuerySession("refused.ulq", "select id, name from rf_big where id = 1");
    const QString clean = QuerySession("clean.ulq", "select id, name from rf_big where id = 0");
    const QString refusedAgain = QuerySession("again.ulq", "select id, name from rf_big where id = 2");
    const QString folder = Path("home") + "/Documents/Pendrake";
    QDir().mkpath(folder);
    WriteFile("workspace.txt", (refused + "\n" + clean + "\n" + refusedAgain + "\n").toUtf8());
    // The logons come from the first session file.
    const TRunResult r = Run({"workspace=" + Path("workspace.txt"), "session=" + refused, LogFileParam()});
    EXPECT_EQ(r.exitCode, 1);
    const QString log = LogEntries().join('\n');
    const QString first = folder + "/_bad.csv";
    EXPECT_TRUE(log.contains("Please see the Bad File: " + first + ".")) << log.toStdString();
    EXPECT_TRUE(log.contains("Please see the Bad File: ")) << log.toStdString();
    // The first session's file is still there after the clean one; the third has a file of its own.
    QFile firstFile(first);
    ASSERT_TRUE(firstFile.open(QIODevice::ReadOnly)) << log.toStdString();
    EXPECT_TRUE(firstFile.readAll().contains("\"name 1\""));
    const QStringList files = QDir(folder).entryList({"_bad*.csv"}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 2) << files.join(',').toStdString();
    QFile third(folder + "/" + files.at(1));
    ASSERT_TRUE(third.open(QIODevice::ReadOnly));
    EXPECT_TRUE(third.readAll().contains("\"name 2\""));
    EXPECT_TRUE(log.contains("Please see the Bad File: " + folder + "/" + files.at(1) + "."))
        << log.toStdString();
}

TEST_F(CmdLineReadFaultsTest, ValuesTurnedIntoNullAreCountedPerColumn) {
    auto mysql = Mysql();
    mysql->ExecSQL("SET SESSION sql_mode = ''");
    mysql->ExecSQL("DROP TABLE IF EXISTS rf_nulls");
    mysql->ExecSQL("CREATE TABLE rf_nulls (id INT PRIMARY KEY, name VARCHAR(20), made DATE)");
    mysql->ExecSQL("INSERT INTO rf_nulls VALUES (1, 'null', '0000-00-00'), (2, '(null)', '2024-00-15'), "
                   "(3, 'Null', '2024-01-02'), (4, NULL, NULL)");
    struct Case {
        QString column;
        QString line;
    };
    const Case cases[] = {
        {"name", "Column \"NAME\": 2 values became NULL (null markers such as \"null\" or \"(null)\", empty "
                 "dates such as 1900-01-01, empty or \"N/A\" numbers)."},
        {"made", "Column \"made\": 2 values became NULL (zero or partly-zero dates)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column.toStdString());
        QFile::remove(LogPath());
        const QString session =
            QuerySession("nulls.ulq", "select id, " + c.column + " from rf_nulls order by id");
        const TRunResult r = Run({"session=" + session, LogFileParam()});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QStringList entries = LogEntries();
        EXPECT_TRUE(entries.contains(c.line)) << entries.join('\n').toStdString();
        EXPECT_EQ(entries.filter("values became NULL").size(), 1) << entries.join('\n').toStdString();
    }
}
