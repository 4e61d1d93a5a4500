// A many-tables session into Oracle (the fake client) on several workers through the real executable:
// the rows bound per table are those one worker binds, a failing item fails alone, a stop ends every
// running item with exact counts and starts no other, a table read in key ranges binds every row once,
// and the worker count is checked.

#include "CmdLineFixture.h"
#include "integration/SshTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <csignal>
#include <map>

namespace {

// Number of pt tables. Each test's row checks loop over pt0 to pt7.
constexpr int Tables = 8;

class CmdLineParallelTest : public CmdLineTest {
protected:
    // Each ptN gets rows from seq_1_to_Rows(N), which yields 1 to N. Names are "ptN-seq", which
    // BoundNames parses back. pt_missing is dropped so that name refers to no source table. PT0 to
    // PT7 are described to the fake client as existing with key ID.
    void SetUp() override {
        CmdLineTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(Path("config/Pendrake")));
        auto mysql = Mysql();
        for (int t = 0; t < Tables; ++t) {
            const QString table = QStringLiteral("pt%1").arg(t);
            mysql->ExecSQL("DROP TABLE IF EXISTS " + table);
            mysql->ExecSQL("CREATE TABLE " + table +
                           " (id INT PRIMARY KEY, name VARCHAR(20), amount DECIMAL(10,2), made DATE)");
            mysql->ExecSQL("INSERT INTO " + table + " SELECT seq, CONCAT('" + table + "-', seq), seq / 4, " +
                           "'2024-01-01' + INTERVAL seq DAY FROM seq_1_to_" + QString::number(Rows(t)));
        }
        mysql->ExecSQL("DROP TABLE IF EXISTS pt_missing");
        QStringList dest;
        for (int t = 0; t < Tables; ++t) {
            dest.append(QStringLiteral("PT%1").arg(t));
        }
        FakeScript(FakeDictionary(ItemColumns, dest, {"ID"}));
    }

    // pt0 has 300 rows and each next table 40 more: pt3 has 420, pt7 has 580.
    static int Rows(int t) { return 300 + 40 * t; }

    // A many-tables session of the listed source tables into the existing PTn tables (or those dest
    // names).
    QString Session(const QStringList& tables, const QString& file = QStringLiteral("p.ula"),
                    QStringList dest = {}) const {
        // dest.value(i, fallback) uses the upper-cased source name where dest has no entry. For
        // example, Session({"pt1"}, "b.ula", {"PT0"}) maps pt1 into PT0.
        QStringList maps;
        for (qsizetype i = 0; i < tables.size(); ++i) {
            maps.append(QStringLiteral("-1;%1;%2").arg(tables[i], dest.value(i, tables[i].toUpper())));
        }
        WriteFile(file, LogonSections(Server.port, "scott", "tiger") +
                            "[Load]\nConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\n"
                            "SourceSchema=" +
                            Server.database.toUtf8() + "\nSelectedItems=" + tables.join(',').toUtf8() +
                            "\nDestSchema=SCOTT\nLoadType=Append\nErrorsToAllow=0\nTableMaps=" +
                            maps.join('|').toUtf8() + "\n");
        return Path(file);
    }
    // pt0 to pt7 in order, the same names SetUp created.
    static QStringList AllTables() {
        QStringList tables;
        for (int t = 0; t < Tables; ++t) {
            tables.append(QStringLiteral("pt%1").arg(t));
        }
        return tables;
    }

    // The names the fake client was given per table ("pt3" -> "pt3-1", "pt3-2", ...), sorted.
    std::map<QString, QStringList> BoundNames() const {
        // (pt\d) takes a single digit, enough for pt0 to pt7. pt_missing binds nothing and never
        // matches. The optional quote accepts name values with or without one.
        static const QRegularExpression name(QStringLiteral("^bind \\d+ :\\S+ '?(pt\\d)-(\\d+)"));
        std::map<QString, QStringList> names;
        for (const QString& line : FakeCalls(QStringLiteral("bind "))) {
            const QRegularExpressionMatch m = name.match(line);
            if (m.hasMatch()) {
                // Keyed by table, for example "pt3", holding "pt3-17". Sorting makes the lists
                // comparable across runs whose workers interleave binds. The sort is textual,
                // which works because both sides are sorted the same way.
                names[m.captured(1)].append(m.captured(1) + '-' + m.captured(2));
            }
        }
        for (auto& [table, list] : names) {
            list.sort();
        }
        return names;
    }

    // EXPECT rather than ASSERT: a missing file gives an empty object, and the comparisons that
    // follow fail instead of stopping here.
    QJsonObject Report(const QString& name) const {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).object();
    }
};
} // namespace

// The first run has no parallel parameter and serves as the baseline for the four-worker run.
TEST_F(CmdLineParallelTest, FourWorkersBindTheRowsOneWorkerBindsAndReportTheSame) {
    const QString session = Session(AllTables());
    const TRunResult one = Run({"session=" + session, LogFileParam(), "report=" + Path("one.json")});
    EXPECT_EQ(one.exitCode, 0) << one.err.toStdString();
    const auto expected = BoundNames();
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(Tables));
    for (int t = 0; t < Tables; ++t) {
        EXPECT_EQ(expected.at(QStringLiteral("pt%1").arg(t)).size(), Rows(t));
    }
    const QStringList oneLog = LogEntries();

    // Both logs are removed so the four-worker counts and lines are not mixed with the baseline's.
    QFile::remove(Path("fake.log"));
    QFile::remove(LogPath());
    const TRunResult four =
        Run({"session=" + session, LogFileParam(), "parallel=4", "report=" + Path("four.json")});
    EXPECT_EQ(four.exitCode, 0) << four.err.toStdString();
    EXPECT_EQ(BoundNames(), expected);
    const QStringList fourLog = LogEntries();
    EXPECT_TRUE(fourLog.contains("Converting on 4 workers")) << fourLog.join('\n').toStdString();
    // Four logons to each end, and every item's lines together.
    EXPECT_EQ(FakeCalls(QStringLiteral("logon user=")).size(), 4)
        << FakeCalls().mid(0, 20).join('\n').toStdString();
    // For each "From Table: schema.ptN" line, the upper-cased text after the last dot must appear
    // in the next line, and the third line after it must start "Rows read: ". This holds only when
    // an item's lines are not split by another worker's. ASSERT_LT keeps the i + 3 read inside the
    // list.
    for (int i = 0; i < fourLog.size(); ++i) {
        if (fourLog.at(i).startsWith(QLatin1String("From Table: "))) {
            ASSERT_LT(i + 3, fourLog.size());
            const QString table = fourLog.at(i).section('.', -1).toUpper();
            EXPECT_TRUE(fourLog.at(i + 1).contains(table)) << fourLog.join('\n').toStdString();
            EXPECT_TRUE(fourLog.at(i + 3).startsWith(QLatin1String("Rows read: ")));
        }
    }
    // The summary, the table of counts and the run report are those of one worker.
    const auto summary = [](const QStringList& log) {
        // QStringList::indexOf with a regular expression needs the whole entry to match. The
        // summary runs from the "Total Convert Records" line to the end.
        return log.mid(log.indexOf(QRegularExpression("Total Convert Records.*")));
    };
    EXPECT_EQ(summary(fourLog), summary(oneLog));
    // Only names, statuses and row counts are compared, so other fields the two reports may differ
    // in do not matter.
    QJsonObject a = Report("one.json")["sessions"][0].toObject();
    QJsonObject b = Report("four.json")["sessions"][0].toObject();
    const QJsonArray itemsA = a["items"].toArray();
    const QJsonArray itemsB = b["items"].toArray();
    ASSERT_EQ(itemsA.size(), itemsB.size());
    for (qsizetype i = 0; i < itemsA.size(); ++i) {
        for (const char* key : {"name", "status", "rows_read", "rows_written", "rows_refused"}) {
            EXPECT_EQ(itemsA[i][key], itemsB[i][key]) << key;
        }
    }
    EXPECT_EQ(Report("four.json")["totals"], Report("one.json")["totals"]);
}

// pt_missing sits at position 3, among readable tables. With three workers, the other eight must
// still bind every row.
TEST_F(CmdLineParallelTest, FailingItemFailsAloneAndIsNamed) {
    QStringList tables = AllTables();
    tables.insert(3, QStringLiteral("pt_missing"));
    const TRunResult r = Run({"session=" + Session(tables), LogFileParam(), "parallel=3"});
    EXPECT_EQ(r.exitCode, 1);
    const auto bound = BoundNames();
    for (int t = 0; t < Tables; ++t) {
        EXPECT_EQ(bound.at(QStringLiteral("pt%1").arg(t)).size(), Rows(t)) << t;
    }
    const QStringList log = LogEntries();
    const QString text = log.join('\n');
    EXPECT_TRUE(log.contains("Total 9 tables")) << text.toStdString();
    EXPECT_TRUE(log.contains("Converted 9 tables"));
    EXPECT_TRUE(log.contains("Succeeded 8 tables"));
    EXPECT_TRUE(log.contains("Failed (partly) 1 tables"));
    EXPECT_TRUE(log.contains("Convert Failed"));
    // The missing table's summary row shows Failed with a dash in each count column.
    EXPECT_TRUE(text.contains(QRegularExpression("\\npt_missing +Failed +- +- +- +-"))) << text.toStdString();
    EXPECT_TRUE(r.err.contains("pt_missing")) << r.err.toStdString();
}

TEST_F(CmdLineParallelTest, StopEndsEveryRunningItemWithExactCountsAndStartsNoOther) {
    // One statement per row over a slow link: every item takes seconds.
    WriteFile("config/Pendrake/config.ini", "[DBImport]\nOracleArrayDML=0\n");
    // With OracleArrayDML=0 and 3000 µs added per round trip, each item runs long enough for four
    // to be seen binding at once.
    ExtraEnv.insert("PENDRAKE_FAKEOCI_ROUNDTRIP_US", "3000");
    auto process = Start(
        {"session=" + Session(AllTables()), LogFileParam(), "parallel=4", "report=" + Path("stop.json")});
    QElapsedTimer timer;
    timer.start();
    // Four tables with bound rows means four items are running. The loop gives up after 60 s, and
    // the ASSERT below then stops the test.
    while (BoundNames().size() < 4 && timer.elapsed() < 60000) {
        QThread::msleep(50);
    }
    ASSERT_EQ(BoundNames().size(), 4u) << "four items never ran at once";
    ::kill(static_cast<pid_t>(process->processId()), SIGINT);
    const TRunResult r = Finish(*process);
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    const QStringList log = LogEntries();
    const QString text = log.join('\n');
    EXPECT_TRUE(log.contains("Stopped")) << text.toStdString();
    // Only the four started items count as converted. The other four were never begun.
    EXPECT_TRUE(log.contains("Converted 4 tables")) << text.toStdString();
    const auto bound = BoundNames();
    EXPECT_EQ(bound.size(), 4u);
    const QJsonObject report = Report("stop.json");
    EXPECT_TRUE(report["stopped"].toBool());
    const QJsonArray items = report["sessions"][0]["items"].toArray();
    ASSERT_EQ(items.size(), 4);
    int total = 0;
    for (const QJsonValue& item : items) {
        const QString name = item["name"].toString();
        SCOPED_TRACE(name.toStdString());
        const int written = item["rows_written"].toInt();
        // Every row bound was committed and counted; the rest is reported as not converted.
        EXPECT_EQ(item["status"].toString(), "Stopped");
        // bound.count guards at(), which would throw for a table with no bound rows. The rows
        // written must equal the rows bound.
        EXPECT_EQ(written, bound.count(name) ? bound.at(name).size() : 0);
        // name.mid(2) drops "pt" to get the table number. For "pt5", Rows(5) is 500, and a stopped
        // item must have written fewer than that.
        EXPECT_LT(written, Rows(name.mid(2).toInt()));
        EXPECT_TRUE(log.contains(Counts(written, written, Rows(name.mid(2).toInt()) - written)))
            << text.toStdString();
        total += written;
    }
    EXPECT_TRUE(log.contains("Total Convert Records: " + QString::number(total))) << text.toStdString();
    // The first commit or rollback the fake client saw is a commit.
    EXPECT_EQ(FakeLog().filter(QRegularExpression("^(commit|rollback)")).value(0), "commit");
}

TEST_F(CmdLineParallelTest, WorkerCountThatIsNoCountIsRefused) {
    const QString session = Session({"pt0", "pt1"});
    // 0 and 65 fall outside 1 to 64, and "x" is no number. Each is refused before any row is
    // bound.
    for (const QString& value : {QStringLiteral("0"), QStringLiteral("x"), QStringLiteral("65")}) {
        const TRunResult r = Run({"session=" + session, "parallel=" + value});
        EXPECT_EQ(r.exitCode, 1) << value.toStdString();
        EXPECT_TRUE(r.err.contains("parallel=" + value +
                                   ": the number of workers must be a whole number from 1 to 64."))
            << r.err.toStdString();
        EXPECT_TRUE(BoundNames().empty());
    }
    // With no parallel= parameter, the worker count comes from config.ini's Parallel key.
    WriteFile("config/Pendrake/config.ini", "[DBImport]\nParallel=2\n");
    const TRunResult r = Run({"session=" + session, LogFileParam()});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(LogEntries().contains("Converting on 2 workers"));
}

TEST_F(CmdLineParallelTest, TableInKeyRangesBindsEveryRowOnce) {
    // Keys with gaps and negative ones; config.ini asks for ranges of 1000 rows.
    auto mysql = Mysql();
    mysql->ExecSQL("DELETE FROM pt0");
    // Keys are seq * 7 - 9000: seq 1 gives -8993 and seq 5000 gives 26000, with gaps of 6 and many
    // negative keys. The cast makes seq signed so the result can go below zero. The name keeps
    // seq, so BoundNames still yields pt0-1 to pt0-5000.
    mysql->ExecSQL("INSERT INTO pt0 SELECT CAST(seq AS SIGNED) * 7 - 9000, CONCAT('pt0-', seq), seq, NULL "
                   "FROM seq_1_to_5000");
    WriteFile("config/Pendrake/config.ini", "[DBImport]\nChunkRows=1000\n");
    const TRunResult r = Run({"session=" + Session({"pt0", "pt1"}), LogFileParam(), "parallel=3"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList expected;
    for (int i = 1; i <= 5000; ++i) {
        expected.append(QStringLiteral("pt0-%1").arg(i));
    }
    expected.sort();
    EXPECT_EQ(BoundNames().at("pt0"), expected);
    EXPECT_EQ(BoundNames().at("pt1").size(), Rows(1));
    const QStringList log = LogEntries();
    // 5000 rows at ChunkRows=1000 make 5 ranges, spanning the lowest and highest key, -8993 to
    // 26000.
    EXPECT_TRUE(log.contains(QStringLiteral("`%1`.`pt0` is read in 5 key ranges of id from -8993 to 26000 "
                                            "(5000 rows at the start).")
                                 .arg(Server.database)))
        << log.join('\n').toStdString();
    // Exactly one summary row for pt0, with 5000 read and 5000 written, so no range was counted
    // twice.
    EXPECT_TRUE(log.filter(QRegularExpression("^pt0 +Success +5000 +5000 +0 +0$")).size() == 1)
        << log.join('\n').toStdString();
}

TEST_F(CmdLineParallelTest, StopInsideATableInKeyRangesCountsExactlyTheRowsWritten) {
    auto mysql = Mysql();
    mysql->ExecSQL("DELETE FROM pt0");
    mysql->ExecSQL("INSERT INTO pt0 SELECT seq, CONCAT('pt0-', seq), seq, NULL FROM seq_1_to_4000");
    // One statement per row over a slow link: each range takes seconds.
    WriteFile("config/Pendrake/config.ini", "[DBImport]\nChunkRows=1000\nOracleArrayDML=0\n");
    ExtraEnv.insert("PENDRAKE_FAKEOCI_ROUNDTRIP_US", "3000");
    auto process =
        Start({"session=" + Session({"pt0"}), LogFileParam(), "parallel=3", "report=" + Path("stop.json")});
    QElapsedTimer timer;
    timer.start();
    // The first range runs alone; stop once the others run beside each other.
    while ((BoundNames().count("pt0") == 0 || BoundNames().at("pt0").size() < 1100) &&
           timer.elapsed() < 60000) {
        QThread::msleep(50);
    }
    ::kill(static_cast<pid_t>(process->processId()), SIGINT);
    const TRunResult r = Finish(*process);
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    const QStringList bound = BoundNames().at("pt0");
    // A set smaller than the list would mean some row was bound twice.
    EXPECT_EQ(QSet<QString>(bound.cbegin(), bound.cend()).size(), bound.size()) << "a row bound twice";
    const QJsonObject item = Report("stop.json")["sessions"][0]["items"][0].toObject();
    EXPECT_EQ(item["status"].toString(), "Stopped");
    EXPECT_EQ(item["rows_written"].toInt(), bound.size());
    EXPECT_LT(bound.size(), 4000);
    EXPECT_TRUE(LogEntries().contains("Total Convert Records: " + QString::number(bound.size())))
        << LogEntries().join('\n').toStdString();
}

namespace {
// A workspace file listing the given session files.
QByteArray WorkspaceText(const QStringList& files) {
    // One path per line, ending with a newline. An empty QString gives an empty line.
    return (files.join('\n') + '\n').toUtf8();
}
} // namespace

TEST_F(CmdLineParallelTest, WorkspaceOnFourWorkersWritesAndReportsAsOnOne) {
    // Six sessions, among them a missing file, one that cannot be loaded and one with a failing item.
    const QString first = Session({"pt0", "pt1"}, "a.ula");
    const QString failing = Session({"pt2", "pt_missing", "pt3"}, "b.ula");
    WriteFile("bad.ula", "[Load]\nConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\n"
                         "SourceSchema=x\nSelectedItems=pt2\nTableMaps=-1;pt9;PT2\n");
    const QStringList files = {
        first,           Path("missing.ula"),       failing,
        Path("bad.ula"), Session({"pt4"}, "c.ula"), Session({"pt5", "pt6", "pt7"}, "d.ula")};
    WriteFile("w.txt", WorkspaceText(files));
    // Each run clears both logs. session=first is passed together with workspace=.
    const auto run = [&](const QString& workers, const QString& report) {
        QFile::remove(Path("fake.log"));
        QFile::remove(LogPath());
        return Run({"workspace=" + Path("w.txt"), "session=" + first, LogFileParam(), "parallel=" + workers,
                    "report=" + Path(report)});
    };
    const TRunResult one = run("1", "one.json");
    EXPECT_EQ(one.exitCode, 1) << one.err.toStdString();
    const auto expected = BoundNames();
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(Tables));
    for (int t = 0; t < Tables; ++t) {
        EXPECT_EQ(expected.at(QStringLiteral("pt%1").arg(t)).size(), Rows(t)) << t;
    }
    const QStringList oneLog = LogEntries();

    const TRunResult four = run("4", "four.json");
    EXPECT_EQ(four.exitCode, 1) << four.err.toStdString();
    EXPECT_EQ(BoundNames(), expected);
    // Each of the four workers logged on once for all the sessions it ran.
    EXPECT_EQ(FakeCalls(QStringLiteral("logon user=")).size(), 4u);
    // Each session's lines together and in the workspace's order: the log of one worker, line by line.
    QStringList fourLog = LogEntries();
    // removeAll returns the number removed. That one line is the only one the four-worker log may
    // add to the baseline's.
    EXPECT_EQ(fourLog.removeAll("[info]\tRunning the sessions on 4 workers"), 1);
    EXPECT_EQ(fourLog, oneLog) << fourLog.join('\n').toStdString();
    EXPECT_TRUE(oneLog.contains("[error]\tsession file: " + Path("missing.ula") + " not exists."));
    // bad.ula's mapping of pt9 shows up in exactly one error line.
    EXPECT_TRUE(oneLog.filter(QRegularExpression("^\\[error\\]\\t.*pt9")).size() == 1)
        << oneLog.join('\n').toStdString();
    for (const TRunResult* r : {&one, &four}) {
        EXPECT_TRUE(r->err.contains("error: session " + failing + ": failed or partly converted: "))
            << r->err.toStdString();
    }

    // The run report: the same sessions, items, counts and totals.
    const QJsonArray a = Report("one.json")["sessions"].toArray();
    const QJsonArray b = Report("four.json")["sessions"].toArray();
    ASSERT_EQ(a.size(), files.size());
    ASSERT_EQ(b.size(), a.size());
    for (qsizetype s = 0; s < a.size(); ++s) {
        SCOPED_TRACE(files[s].toStdString());
        EXPECT_EQ(b[s]["file"], a[s]["file"]);
        EXPECT_EQ(b[s]["error"], a[s]["error"]);
        const QJsonArray itemsA = a[s]["items"].toArray();
        const QJsonArray itemsB = b[s]["items"].toArray();
        ASSERT_EQ(itemsA.size(), itemsB.size());
        for (qsizetype i = 0; i < itemsA.size(); ++i) {
            for (const char* key : {"name", "status", "rows_read", "rows_written", "rows_refused"}) {
                EXPECT_EQ(itemsA[i][key], itemsB[i][key]) << key;
            }
        }
    }
    EXPECT_EQ(Report("four.json")["totals"], Report("one.json")["totals"]);
    // The totals of both runs count one failed entry.
    EXPECT_EQ(Report("four.json")["totals"].toObject()["failed"].toInt(), 1);
}

TEST_F(CmdLineParallelTest, WorkspaceStopEndsTheRunningSessionsAndStartsNoOther) {
    WriteFile("config/Pendrake/config.ini", "[DBImport]\nOracleArrayDML=0\n");
    ExtraEnv.insert("PENDRAKE_FAKEOCI_ROUNDTRIP_US", "3000");
    QStringList files;
    // Six single-table sessions, s0 to s5, one per table pt0 to pt5. Four workers can run only the
    // first four at once.
    for (int t = 0; t < 6; ++t) {
        files.append(Session({QStringLiteral("pt%1").arg(t)}, QStringLiteral("s%1.ula").arg(t)));
    }
    WriteFile("w.txt", WorkspaceText(files));
    auto process = Start({"workspace=" + Path("w.txt"), "session=" + files[0], LogFileParam(), "parallel=4",
                          "report=" + Path("stop.json")});
    QElapsedTimer timer;
    timer.start();
    while (BoundNames().size() < 4 && timer.elapsed() < 60000) {
        QThread::msleep(50);
    }
    ASSERT_EQ(BoundNames().size(), 4u) << "four sessions never ran at once";
    ::kill(static_cast<pid_t>(process->processId()), SIGINT);
    const TRunResult r = Finish(*process);
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    const auto bound = BoundNames();
    EXPECT_EQ(bound.size(), 4u);
    const QStringList log = LogEntries();
    const QString text = log.join('\n');
    // The sessions never started are named in their order, after the four that ran.
    const qsizetype notRun =
        log.indexOf("[error]\tsession file: " + files[4] + " not run: the run was stopped.");
    ASSERT_GE(notRun, 0) << text.toStdString();
    EXPECT_EQ(log.value(notRun + 1), "[error]\tsession file: " + files[5] + " not run: the run was stopped.");
    // The fourth session's info line comes before the not-run lines.
    EXPECT_EQ(log.indexOf("[info]\t" + files[3]) < notRun, true) << text.toStdString();
    const QJsonObject report = Report("stop.json");
    EXPECT_TRUE(report["stopped"].toBool());
    const QJsonArray sessions = report["sessions"].toArray();
    // The report holds only the four sessions that ran, in workspace order, with pt0 to pt3 as
    // their items.
    ASSERT_EQ(sessions.size(), 4);
    for (int s = 0; s < 4; ++s) {
        const QJsonObject item = sessions[s]["items"][0].toObject();
        const QString name = item["name"].toString();
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(name, QStringLiteral("pt%1").arg(s));
        EXPECT_EQ(item["status"].toString(), "Stopped");
        // Every row bound was committed and counted; the rest is reported as not converted.
        const int written = item["rows_written"].toInt();
        EXPECT_EQ(written, bound.count(name) ? bound.at(name).size() : 0);
        EXPECT_LT(written, Rows(s));
        EXPECT_TRUE(log.contains(Counts(written, written, Rows(s) - written))) << text.toStdString();
    }
}

TEST_F(CmdLineParallelTest, WorkspaceSessionsWritingOneTableRunInTheirOrder) {
    // pt0 and pt1 both go into PT0: the second session waits for the first; pt2 runs beside them.
    WriteFile("config/Pendrake/config.ini", "[DBImport]\nOracleArrayDML=0\n");
    // 500 µs per round trip keeps pt0 binding long enough for pt2's first bind to fall inside it.
    ExtraEnv.insert("PENDRAKE_FAKEOCI_ROUNDTRIP_US", "500");
    const QStringList files = {Session({"pt0"}, "a.ula"), Session({"pt1"}, "b.ula", {"PT0"}),
                               Session({"pt2"}, "c.ula")};
    WriteFile("w.txt", WorkspaceText(files));
    const TRunResult r =
        Run({"workspace=" + Path("w.txt"), "session=" + files[0], LogFileParam(), "parallel=3"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList binds = FakeCalls(QStringLiteral("bind "));
    // Where the first and last rows of a source table were bound.
    const auto where = [&](const QString& table) {
        const QRegularExpression row("^bind \\d+ :\\S+ '?" + table + "-");
        qsizetype first = -1;
        qsizetype last = -1;
        for (qsizetype i = 0; i < binds.size(); ++i) {
            if (row.match(binds[i]).hasMatch()) {
                first = first < 0 ? i : first;
                last = i;
            }
        }
        return std::pair{first, last};
    };
    const auto first = [&](const QString& table) { return where(table).first; };
    const auto last = [&](const QString& table) { return where(table).second; };
    ASSERT_GE(first("pt1"), 0);
    // pt1 goes into PT0 as well, so it may start only after pt0's last row.
    EXPECT_LT(last("pt0"), first("pt1"));
    // Three workers all the same: the third session did not wait.
    EXPECT_LT(first("pt2"), last("pt0"));
    EXPECT_EQ(BoundNames().at("pt1").size(), Rows(1));
}

TEST_F(CmdLineParallelTest, WorkspaceOfFewerSessionsThanWorkersSharesTheRestWithinEach) {
    // Two sessions on four workers: each converts its tables on two, four logons in all. The lines
    // naming no file need no worker.
    const QStringList files = {Session({"pt0", "pt1", "pt2", "pt3"}, "a.ula"),
                               Session({"pt4", "pt5", "pt6", "pt7"}, "b.ula")};
    // The empty line and gone.ula need no worker. gone.ula makes the run exit with 1 while both
    // real sessions still convert.
    WriteFile("w.txt", WorkspaceText({files[0], QString(), Path("gone.ula"), files[1]}));
    const TRunResult r =
        Run({"workspace=" + Path("w.txt"), "session=" + files[0], LogFileParam(), "parallel=4"});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("session file: " + Path("gone.ula") + " not exists.")) << r.err.toStdString();
    const auto bound = BoundNames();
    ASSERT_EQ(bound.size(), static_cast<std::size_t>(Tables));
    for (int t = 0; t < Tables; ++t) {
        EXPECT_EQ(bound.at(QStringLiteral("pt%1").arg(t)).size(), Rows(t)) << t;
    }
    EXPECT_EQ(FakeCalls(QStringLiteral("logon user=")).size(), 4u);
    const QStringList log = LogEntries();
    // Two sessions share four workers, two each, so the line appears twice.
    EXPECT_EQ(log.count("Converting on 2 workers"), 2) << log.join('\n').toStdString();
    // The second session's lines follow the first's whole summary.
    const qsizetype firstTable = log.lastIndexOf(QRegularExpression("pt3 +Success +420 .*"));
    ASSERT_GE(firstTable, 0) << log.join('\n').toStdString();
    EXPECT_LT(firstTable, log.indexOf("[info]\t" + files[1]));
}

TEST_F(CmdLineParallelTest, WorkspaceWorkerThatCannotLogOnIsReportedAndTheOthersRunEverySession) {
    // A MySQL user with two connections at most: the run's and the second worker's; the third fails.
    auto mysql = Mysql();
    // At most two connections for this user, so the third worker's connection is refused.
    mysql->ExecSQL("DROP USER IF EXISTS pd_two@'%'");
    mysql->ExecSQL("CREATE USER pd_two@'%' IDENTIFIED BY 'two' WITH MAX_USER_CONNECTIONS 2");
    mysql->ExecSQL("GRANT ALL ON `" + Server.database + "`.* TO pd_two@'%'");
    QStringList files;
    for (int t = 0; t < 4; ++t) {
        files.append(Session({QStringLiteral("pt%1").arg(t)}, QStringLiteral("s%1.ula").arg(t)));
    }
    WriteFile("w.txt", WorkspaceText(files));
    // The source logon is given as parameters with the restricted user, and the workers connect as
    // that user.
    QStringList params = OracleParams();
    params << "mysql_server=" + Server.host << "mysql_port=" + QString::number(Server.port)
           << "mysql_username=pd_two"
           << "mysql_password=two"
           << "mysql_database=" + Server.database;
    const TRunResult r =
        Run(params + QStringList{"workspace=" + Path("w.txt"), LogFileParam(), "parallel=3"});
    // The user is dropped right after the run, before any check.
    mysql->ExecSQL("DROP USER pd_two@'%'");
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList log = LogEntries();
    const QString text = log.join('\n');
    // Exactly one warning, for worker 3 of 3, naming the connection limit. The run goes on with
    // two workers.
    EXPECT_EQ(log.filter(QRegularExpression("^\\[warn\\]\\tWorker 3 of 3 could not open its connections: .*"
                                            "max_user_connections"))
                  .size(),
              1)
        << text.toStdString();
    EXPECT_TRUE(log.contains("[info]\tRunning the sessions on 2 workers")) << text.toStdString();
    const auto bound = BoundNames();
    for (int t = 0; t < 4; ++t) {
        // count guards at(). Every session's table must still bind all its rows.
        EXPECT_EQ(bound.count(QStringLiteral("pt%1").arg(t)) ? bound.at(QStringLiteral("pt%1").arg(t)).size()
                                                             : 0,
                  Rows(t))
            << t;
    }
}

// Each worker takes its own tunnel: the rows bound are those of one worker, for a many-tables session and
// for a workspace of two sessions.
TEST_F(CmdLineParallelTest, WorkersThroughAnSshTunnelEachBindTheirTablesWhole) {
    // ASSERT stops the test when no SSH test server is available.
    TSshTestServer ssh;
    ASSERT_TRUE(GetSshTestServer(ssh));
    // The lines returned are inserted into each session's source section to route its logon
    // through the tunnel.
    const QByteArray source = AcceptedSshSource(ssh, Server, Path("config/Pendrake"));
    const auto throughTunnel = [&](const QString& file) {
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray text = in.readAll();
        in.close();
        // The tunnel lines go right after the [SourceDB] header. The file is rewritten under its
        // own name in the test directory, so the returned path stays valid.
        text.replace("[SourceDB]\n", "[SourceDB]\n" + source);
        WriteFile(QFileInfo(file).fileName(), text);
        return file;
    };
    const QString whole = throughTunnel(Session(AllTables()));
    WriteFile("w.txt", (throughTunnel(Session({"pt0", "pt1", "pt2"}, "a.ula")) + "\n" +
                        throughTunnel(Session({"pt3", "pt4", "pt5", "pt6", "pt7"}, "b.ula")) + "\n")
                           .toUtf8());
    for (const QStringList& run :
         {QStringList{"session=" + whole, "parallel=3"},
          QStringList{"session=" + whole, "workspace=" + Path("w.txt"), "parallel=2"}}) {
        SCOPED_TRACE(run.join(' ').toStdString());
        QFile::remove(Path("fake.log"));
        const TRunResult r = Run(run + QStringList{LogFileParam()});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString() << LogEntries().join('\n').toStdString();
        const auto bound = BoundNames();
        ASSERT_EQ(bound.size(), static_cast<std::size_t>(Tables));
        for (int t = 0; t < Tables; ++t) {
            EXPECT_EQ(bound.at(QStringLiteral("pt%1").arg(t)).size(), Rows(t));
        }
        // One logon per worker: 3 for the many-tables session, 2 for the workspace.
        EXPECT_EQ(FakeCalls(QStringLiteral("logon user=")).size(), run.last() == "parallel=3" ? 3 : 2);
    }
}
