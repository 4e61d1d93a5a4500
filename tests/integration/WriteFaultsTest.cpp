// Write faults met by the executable, from the private MariaDB into the fake Oracle client: a refused
// commit, a link lost at a row or at a commit, a failing LOB write. Whatever the fault, every source
// row ends up exactly once either committed (the fake's call log tells which binds a commit covered)
// or in the bad-row file, or is counted as not read; the report's counts say the same. The batching
// strategies, which the Oracle writer does not choose, meet the same faults writer by writer.

#include "CmdLineFixture.h"
#include "model/UTableStruct.h"
#include "support/FakeOciLog.h"
#include "support/ScopedEnv.h"
#include "write/UUniDBWriter.h"

#include <set>
#include <tuple>

namespace {

constexpr int SourceRows = 2500;

struct TCounts {
    int read = 0, written = 0, refused = 0, unread = 0;
};

class WriteFaultsTest : public CmdLineTest {
protected:
    void SetUp() override {
        CmdLineTest::SetUp();
        auto mysql = Mysql();
        mysql->ExecSQL("DROP TABLE IF EXISTS wf_rows");
        mysql->ExecSQL("DROP TABLE IF EXISTS wf_lobs");
        mysql->ExecSQL("CREATE TABLE wf_rows (id INT PRIMARY KEY, name VARCHAR(20))");
        mysql->ExecSQL(QStringLiteral("INSERT INTO wf_rows SELECT seq, CONCAT('n', seq) FROM seq_1_to_%1")
                           .arg(SourceRows));
        mysql->ExecSQL("CREATE TABLE wf_lobs (id INT PRIMARY KEY, name VARCHAR(20), note TEXT)");
        // The first ten notes are too long for a text bind: they travel as LOBs.
        mysql->ExecSQL("INSERT INTO wf_lobs SELECT id, name, IF(id <= 10, REPEAT('long note ', 500), "
                       "CONCAT('note ', id)) FROM wf_rows");
    }

    // Runs the one-table session from wf_rows into WF_ROWS under the faults; with lob, from wf_lobs
    // into WF_ROWS with the CLOB column NOTE.
    TRunResult RunWith(const QByteArray& faults, bool lob = false, const QByteArray& statements = {}) {
        QList<TFakeColumn> columns = {ItemColumns.at(0), ItemColumns.at(1)};
        if (lob) {
            columns.append(TFakeColumn{"NOTE", "CLOB"});
        }
        FakeScript(FakeDictionary(columns, {"WF_ROWS"}, {"ID"}, statements,
                                  faults.isEmpty() ? QByteArray() : R"("faults": )" + faults));
        Source = lob ? QStringLiteral("wf_lobs") : QStringLiteral("wf_rows");
        WriteFile("wf.uld", LogonSections(Server.port, "scott", "tiger") +
                                "[Load]\nConvertType=TableToTable\nSourceType=Table\nDestType=Table\n"
                                "SourceSchema=" +
                                Server.database.toUtf8() + "\nSourceTable=" + Source.toUtf8() +
                                "\nDestSchema=SCOTT\nDestTable=WF_ROWS\nLoadType=0\nErrorsToAllow=0\n");
        QFile::remove(LogPath());
        QFile::remove(Path("fake.log"));
        return Run({"session=" + Path("wf.uld"), LogFileParam()});
    }

    // The ids whose insert a commit covered, from the fake's call log; an id committed twice fails.
    std::set<int> CommittedIds() const {
        static const QRegularExpression idBind(QStringLiteral("^bind \\d+ :P_ID_0 '(\\d+)'$"));
        std::set<int> committed;
        std::vector<int> pending;
        int current = -1; // the id of the execution under way, -1 when none
        auto settle = [&] {
            if (current > 0) {
                pending.push_back(current);
            }
            current = -1;
        };
        for (const QString& line : FakeLog()) {
            if (line.startsWith(QLatin1String("execute iters=1"))) {
                settle();
                current = 0;
            } else if (const auto m = idBind.match(line); m.hasMatch() && current == 0) {
                current = m.captured(1).toInt();
            } else if (line.startsWith(QLatin1String("row-error")) ||
                       line.startsWith(QLatin1String("execute-error"))) {
                current = -1;
            } else if (line == QLatin1String("commit")) {
                settle();
                for (int id : pending) {
                    EXPECT_TRUE(committed.insert(id).second) << "committed twice: " << id;
                }
                pending.clear();
            } else if (line.startsWith(QLatin1String("commit-refused")) ||
                       line == QLatin1String("rollback") || line.startsWith(QLatin1String("link-lost"))) {
                current = -1;
                pending.clear();
            }
        }
        return committed;
    }

    QString Source; // the source table of the last run

    // The first values of the bad-row file's rows; an id listed twice fails.
    std::set<int> BadIds(const QString& file) const {
        std::set<int> ids;
        QFile bad(file);
        if (!bad.open(QIODevice::ReadOnly)) {
            return ids;
        }
        static const QRegularExpression row(QStringLiteral("^\\x{FEFF}?\"(\\d+)\","));
        for (const QString& line : QString::fromUtf8(bad.readAll()).split(QStringLiteral("\r\n"))) {
            if (const auto m = row.match(line); m.hasMatch()) {
                EXPECT_TRUE(ids.insert(m.captured(1).toInt()).second)
                    << "reported twice: " << line.toStdString();
            }
        }
        return ids;
    }

    QString BadFile() const { return Path("home") + "/Documents/Pendrake/" + Source + "_bad.csv"; }

    // Every row read is committed or reported, none both; the report's counts agree.
    void ExpectAccounted(const TCounts& expected) {
        const QString log = LogEntries().join(QLatin1Char('\n'));
        const QString counts = QStringLiteral("Rows read: %1, written: %2, refused: %3, not converted: %4")
                                   .arg(expected.read)
                                   .arg(expected.written)
                                   .arg(expected.refused)
                                   .arg(expected.unread);
        EXPECT_TRUE(LogEntries().contains(counts)) << log.toStdString();
        const std::set<int> committed = CommittedIds();
        const std::set<int> bad = BadIds(BadFile());
        EXPECT_EQ(static_cast<int>(committed.size()), expected.written);
        EXPECT_EQ(static_cast<int>(bad.size()), expected.refused);
        for (int id = 1; id <= expected.read; ++id) {
            EXPECT_NE(committed.count(id), bad.count(id)) << "row " << id << " committed and reported alike";
        }
        EXPECT_TRUE(committed.empty() || *committed.rbegin() <= expected.read);
        EXPECT_TRUE(bad.empty() || *bad.rbegin() <= expected.read);
        EXPECT_FALSE(log.contains(QLatin1String("Connection is not open"))) << log.toStdString();
    }
};

} // namespace

TEST_F(WriteFaultsTest, RefusedCommitReportsEveryRowOfItsTransaction) {
    struct Case {
        const char* name;
        QByteArray faults;
        TCounts counts;
    };
    const Case cases[] = {
        // The second interval's commit: rows 1001-2000 are rolled back, the rows after them go on.
        {"interval", R"({"commit": {"2": "ORA-02091: transaction rolled back"}})", {2500, 1500, 1000, 0}},
        // The final commit: the last 500 rows.
        {"final", R"({"commit": {"3": "ORA-02091: transaction rolled back"}})", {2500, 2000, 500, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRunResult r = RunWith(c.faults);
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        ExpectAccounted(c.counts);
        EXPECT_TRUE(r.err.contains("ORA-02091: transaction rolled back")) << r.err.toStdString();
        const QStringList entries = LogEntries();
        EXPECT_TRUE(entries.contains(QStringLiteral("Total Convert Records: %1").arg(c.counts.written)));
        const QString lost = QStringLiteral("The database did not commit the %1 rows written since the last "
                                            "commit: they are not in the table.")
                                 .arg(c.counts.refused);
        EXPECT_EQ(entries.filter(lost).size(), 1) << entries.join('\n').toStdString();
    }
}

TEST_F(WriteFaultsTest, LostLinkEndsTheItemAndAccountsForEveryRow) {
    struct Case {
        const char* name;
        QByteArray faults;
        QByteArray statements;
        TCounts counts;
    };
    const Case cases[] = {
        // The insert of row 1500 meets the lost link: rows 1001-1500 are gone, 1501-2500 never read.
        {"row",
         {},
         R"({"match": "insert into \"SCOTT\".\"WF_ROWS\"",
             "rowErrors": {"1499": "ORA-03113: end-of-file on communication channel"}})",
         {1500, 1000, 500, 1000}},
        // The second commit meets it: rows 1001-2000 are gone.
        {"commit", R"({"commit": {"2": "ORA-03135: connection lost contact"}})", {}, {2000, 1000, 1000, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRunResult r = RunWith(c.faults, false, c.statements);
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        ExpectAccounted(c.counts);
        const QStringList entries = LogEntries();
        const qsizetype failed = entries.indexOf("Convert Failed");
        ASSERT_GE(failed, 0) << entries.join('\n').toStdString();
        EXPECT_EQ(entries.value(failed + 1),
                  "ConvertSessionExecutor.Convert GridDataConverter.Execute Exception");
        const QString lost =
            QStringLiteral("The connection to the destination was lost; the item ends here.");
        EXPECT_EQ(entries.value(failed + 2), lost);
        // The account, in the log and on standard error.
        const QString account =
            lost + QStringLiteral("\r\n%1 rows were committed before the fault, %2 rows were "
                                  "not written (see the bad file: %3), %4 rows of the "
                                  "source were not read.")
                       .arg(c.counts.written)
                       .arg(c.counts.refused)
                       .arg(BadFile())
                       .arg(c.counts.unread);
        EXPECT_EQ(entries.count(account), 1) << entries.join('\n').toStdString();
        EXPECT_TRUE(r.err.contains(account.section(QStringLiteral("\r\n"), 1))) << r.err.toStdString();
        EXPECT_TRUE(entries.contains(QStringLiteral("Total Convert Records: %1").arg(c.counts.written)));
        // A commit the link went with may have been carried out: the report says so.
        EXPECT_EQ(entries.filter("Whether the server committed them before the link went is unknown").size(),
                  QLatin1String(c.name) == QLatin1String("commit") ? 1 : 0);
        // One failure, not one per remaining row.
        EXPECT_EQ(entries.filter(QRegularExpression("^Write Data Error")).size(), 1)
            << entries.join('\n').toStdString();
    }
}

TEST_F(WriteFaultsTest, FailedLobWriteRefusesOnlyItsRow) {
    const TRunResult r = RunWith(
        R"({"lobwrite": {"5": "ORA-01691: unable to extend lob segment SCOTT.SYS_LOB by 128"}})", true);
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    ExpectAccounted({SourceRows, SourceRows - 1, 1, 0});
    EXPECT_EQ(BadIds(BadFile()), std::set<int>{5});
    EXPECT_TRUE(r.err.contains("ORA-01691")) << r.err.toStdString();
}

namespace {

// A writer whose strategy the test chooses (the Oracle writer always writes one by one).
class TStrategyWriter : public TUniDBWriter {
public:
    explicit TStrategyWriter(QString mode) : FMode(std::move(mode)) {}
    void SetWriteMode() override { WriteMode = FMode; }

private:
    QString FMode;
};

struct TStrategyRun {
    int handed = 0;         // rows given to the writer
    std::set<int> reported; // ids of the rows the writer reported lost
    bool linkLost = false;
};

// The batching strategies over the fake Oracle client, fed by a loop that records failures as the
// conversion loop does and ends when the link is gone.
class WriteFaultsStrategiesTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Env.Set("LD_LIBRARY_PATH", QByteArray(PENDRAKE_BINARY_DIR) + "/tests/fakeoci/lib");
        Env.Set("PENDRAKE_FAKEOCI_SCRIPT", Dir.filePath("script.json").toUtf8());
        Env.Set("PENDRAKE_FAKEOCI_LOG", Dir.filePath("oci.log").toUtf8());
        Struct.SetDBType(QStringLiteral("Oracle"));
        Struct.SchemaName = QStringLiteral("SCOTT");
        Struct.TableName = QStringLiteral("WF_ROWS");
        Struct.LoadType = QStringLiteral("Append");
        for (const auto& [name, type, dbType] :
             {std::tuple{"ID", ftInteger, "NUMBER(10)"}, std::tuple{"NAME", ftString, "VARCHAR2(20)"}}) {
            Struct.FieldNames.Add(QString::fromLatin1(name));
            Struct.FieldTypes.SetType(QString::fromLatin1(name), type);
            Struct.FieldDBTypes.SetValues(QString::fromLatin1(name), QString::fromLatin1(dbType));
        }
    }

    TStrategyRun Run(const QString& mode, const QByteArray& script) {
        QFile file(Dir.filePath("script.json"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(script);
        file.close();
        QFile::remove(Dir.filePath("oci.log"));
        TUniConnection connection;
        connection.ProviderName = QStringLiteral("Oracle");
        connection.Server = QStringLiteral("fakehost:1521/FAKE");
        connection.Username = QStringLiteral("scott");
        connection.Password = QStringLiteral("tiger");
        connection.Connect();
        TStrategyWriter writer(mode);
        writer.SetConnection(&connection);
        writer.SetTableStruct(&Struct);
        TStrategyRun run;
        auto record = [&](int current) {
            if (!writer.FailedRowsInText()) {
                EXPECT_TRUE(run.reported.insert(current).second) << current;
                return;
            }
            static const QRegularExpression id(QStringLiteral("^\"?(\\d+)\"?,"));
            int rows = 0;
            for (const QString& line : writer.GetFailedRows().split(QStringLiteral("\r\n"))) {
                if (const auto m = id.match(line); m.hasMatch()) {
                    ++rows;
                    EXPECT_TRUE(run.reported.insert(m.captured(1).toInt()).second)
                        << "twice: " << m.captured(1).toInt();
                }
            }
            EXPECT_EQ(rows, writer.GetFailedRowCount());
        };
        writer.BeforeWork();
        for (int id = 1; id <= SourceRows; ++id) {
            ++run.handed;
            writer.BeginRecord();
            writer.SetValue(0, QString::number(id));
            writer.SetValue(1, QStringLiteral("n%1").arg(id));
            try {
                writer.Write();
            } catch (const std::exception&) {
                record(id);
            }
            if (writer.IsConnectionLost()) {
                break;
            }
        }
        try {
            writer.AfterWork();
        } catch (const std::exception&) {
            if (writer.FailedRowsInText()) {
                record(0);
            }
        }
        run.linkLost = writer.IsConnectionLost();
        connection.Disconnect();
        ExpectNoFakeViolations(Dir.filePath("oci.log"));
        return run;
    }

    // The ids of the rows a commit covered, from the client's call log (ids are the all-digit binds).
    std::set<int> CommittedIds() const {
        QFile file(Dir.filePath("oci.log"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        static const QRegularExpression idBind(QStringLiteral("^bind \\d+ :\\S+ '?(\\d+)'?$"));
        std::set<int> committed;
        std::vector<int> pending, current;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("execute iters="))) {
                pending.insert(pending.end(), current.begin(), current.end());
                current.clear();
            } else if (const auto m = idBind.match(line); m.hasMatch()) {
                current.push_back(m.captured(1).toInt());
            } else if (line.startsWith(QLatin1String("row-error")) ||
                       line.startsWith(QLatin1String("execute-error"))) {
                current.clear(); // a lost link fails the whole array
            } else if (line == QLatin1String("commit")) {
                pending.insert(pending.end(), current.begin(), current.end());
                current.clear();
                for (int id : pending) {
                    EXPECT_TRUE(committed.insert(id).second) << "committed twice: " << id;
                }
                pending.clear();
            } else if (line.startsWith(QLatin1String("commit-refused")) ||
                       line == QLatin1String("rollback") || line.startsWith(QLatin1String("link-lost"))) {
                pending.clear();
                current.clear();
            }
        }
        return committed;
    }

    QTemporaryDir Dir;
    TScopedEnv Env;
    TTableStruct Struct;
};

} // namespace

TEST_F(WriteFaultsStrategiesTest, BatchesOfARefusedCommitOrLostLinkAreReportedWhole) {
    const char* const modes[] = {"batch_operate", "loader"}; // batches of 1000 and of 2000 rows
    struct Case {
        const char* name;
        QByteArray script;
        bool lost;
        int handed[2];    // per mode: rows given before the loss ended the loop
        int committed[2]; // per mode
    };
    const Case cases[] = {
        {"refused commit",
         R"({"faults": {"commit": {"2": "ORA-02091: transaction rolled back"}}})",
         false,
         {2500, 2500},
         {1500, 2000}},
        {"lost at commit",
         R"({"faults": {"commit": {"2": "ORA-03113: end-of-file on communication channel"}}})",
         true,
         {2000, 2500},
         {1000, 2000}},
        {"lost at a row",
         R"({"statements": [{"match": "INSERT INTO", "rowErrors": {"700": "ORA-03135: connection lost contact"}}]})",
         true,
         {1000, 2000},
         {0, 0}},
    };
    for (int m = 0; m < 2; ++m) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(modes[m]) + ", " + c.name);
            const TStrategyRun run = Run(QString::fromLatin1(modes[m]), c.script);
            const std::set<int> committed = CommittedIds();
            EXPECT_EQ(run.linkLost, c.lost);
            EXPECT_EQ(run.handed, c.handed[m]);
            EXPECT_EQ(static_cast<int>(committed.size()), c.committed[m]);
            for (int id = 1; id <= run.handed; ++id) {
                EXPECT_NE(committed.count(id), run.reported.count(id)) << "row " << id;
            }
            EXPECT_EQ(static_cast<int>(committed.size() + run.reported.size()), run.handed);
        }
    }
}
