// Write faults met by the executable, from the private MariaDB into the fake Oracle client: a refused
// commit, a link lost at a row or at a commit, a failing LOB write. Whatever the fault, every source
// row ends up exactly once either committed (the fake's call log tells which binds a commit covered)
// or in the bad-row file, or is counted as not read; the report's counts say the same. Each runs with
// the Oracle writer's array binding (the default) and with one statement per row ([DBImport]
// OracleArrayDML=0). The batching strategies meet the same faults writer by writer.

#include "CmdLineFixture.h"
#include "ConverterRun.h"
#include "model/UTableStruct.h"
#include "support/FakeOciLog.h"
#include "support/MemoryDataReader.h"
#include "support/ScopedEnv.h"
#include "write/UUniDBWriter.h"

#include <map>
#include <set>
#include <tuple>

namespace {

constexpr int SourceRows = 2500;

struct TCounts {
    int read = 0, written = 0, refused = 0, unread = 0;
};

// The parameter: true for array binding, false for one statement per row.
class WriteFaultsTest : public CmdLineTest, public testing::WithParamInterface<bool> {
protected:
    bool Arrays() const { return GetParam(); }

    void SetUp() override {
        CmdLineTest::SetUp();
        if (!Arrays()) {
            ASSERT_TRUE(QDir().mkpath(Path("config/Pendrake")));
            WriteFile("config/Pendrake/config.ini", "[DBImport]\nOracleArrayDML=0\n");
        }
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
    TRunResult RunWith(const QByteArray& faults, bool lob = false, const QByteArray& statements = {},
                       const QByteArray& load = "LoadType=0\nErrorsToAllow=0\n") {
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
                                "\nDestSchema=SCOTT\nDestTable=WF_ROWS\n" + load);
        QFile::remove(LogPath());
        QFile::remove(Path("fake.log"));
        return Run({"session=" + Path("wf.uld"), LogFileParam()});
    }

    // The ids whose insert a commit covered, from the fake's call log; an id committed twice fails.
    // An execution binds one row or an array of them; a refused element is left out, and a call that
    // failed whole (a lost link) wrote none.
    std::set<int> CommittedIds() const {
        static const QRegularExpression idBind(QStringLiteral("^bind (\\d+) :P_ID_0 '?(\\d+)'?$"));
        static const QRegularExpression rowError(QStringLiteral("^row-error (\\d+) (.*)$"));
        std::set<int> committed;
        std::vector<int> pending;
        std::map<int, int> current; // element -> id of the execution under way
        auto settle = [&] {
            for (const auto& [element, id] : current) {
                pending.push_back(id);
            }
            current.clear();
        };
        for (const QString& line : FakeCalls()) {
            if (line.startsWith(QLatin1String("execute iters="))) {
                settle();
            } else if (const auto m = idBind.match(line); m.hasMatch()) {
                current[m.captured(1).toInt()] = m.captured(2).toInt();
            } else if (const auto e = rowError.match(line); e.hasMatch()) {
                current.erase(e.captured(1).toInt());
            } else if (line.startsWith(QLatin1String("execute-error"))) {
                current.clear();
            } else if (line == QLatin1String("commit")) {
                settle();
                for (int id : pending) {
                    EXPECT_TRUE(committed.insert(id).second) << "committed twice: " << id;
                }
                pending.clear();
            } else if (line.startsWith(QLatin1String("commit-refused")) ||
                       line == QLatin1String("rollback") || line.startsWith(QLatin1String("link-lost"))) {
                current.clear();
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

TEST_P(WriteFaultsTest, RefusedCommitReportsEveryRowOfItsTransaction) {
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

TEST_P(WriteFaultsTest, LostLinkEndsTheItemAndAccountsForEveryRow) {
    struct Case {
        const char* name;
        QByteArray faults;
        QByteArray statements;
        TCounts counts[2]; // one by one, arrays
    };
    const Case cases[] = {
        // The insert of row 1500 meets the lost link: one by one, rows 1001-1500 are gone and 1501-2500
        // never read; the array of rows 1001-2000 fails whole and 2001-2500 are never read.
        {"row",
         {},
         R"({"match": "insert into \"SCOTT\".\"WF_ROWS\"",
             "rowErrors": {"1499": "ORA-03113: end-of-file on communication channel"}})",
         {{1500, 1000, 500, 1000}, {2000, 1000, 1000, 500}}},
        // The second commit meets it: rows 1001-2000 are gone.
        {"commit",
         R"({"commit": {"2": "ORA-03135: connection lost contact"}})",
         {},
         {{2000, 1000, 1000, 500}, {2000, 1000, 1000, 500}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TCounts& counts = c.counts[Arrays() ? 1 : 0];
        const TRunResult r = RunWith(c.faults, false, c.statements);
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        ExpectAccounted(counts);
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
                       .arg(counts.written)
                       .arg(counts.refused)
                       .arg(BadFile())
                       .arg(counts.unread);
        EXPECT_EQ(entries.count(account), 1) << entries.join('\n').toStdString();
        EXPECT_TRUE(r.err.contains(account.section(QStringLiteral("\r\n"), 1))) << r.err.toStdString();
        EXPECT_TRUE(entries.contains(QStringLiteral("Total Convert Records: %1").arg(counts.written)));
        // A commit the link went with may have been carried out: the report says so.
        EXPECT_EQ(entries.filter("Whether the server committed them before the link went is unknown").size(),
                  QLatin1String(c.name) == QLatin1String("commit") ? 1 : 0);
        // One failure, not one per remaining row.
        EXPECT_EQ(entries.filter(QRegularExpression("^Write Data Error")).size(), 1)
            << entries.join('\n').toStdString();
    }
}

TEST_P(WriteFaultsTest, FailedLobWriteRefusesOnlyItsRow) {
    const TRunResult r = RunWith(
        R"({"lobwrite": {"5": "ORA-01691: unable to extend lob segment SCOTT.SYS_LOB by 128"}})", true);
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    ExpectAccounted({SourceRows, SourceRows - 1, 1, 0});
    EXPECT_EQ(BadIds(BadFile()), std::set<int>{5});
    EXPECT_TRUE(r.err.contains("ORA-01691")) << r.err.toStdString();
    // Notes too long for a text bind go whole as temporary LOBs: with arrays, in executions of their
    // own (rows 1-10, row 5 never executed), the other rows in arrays (11-1000, committed with the
    // first ten, then 1001-2000 and 2001-2500).
    const QStringList lobBinds = FakeLog("bind 0 :P_NOTE_0 clob:");
    EXPECT_EQ(lobBinds.size(), 9);
    for (const QString& bind : lobBinds) {
        EXPECT_EQ(bind, "bind 0 :P_NOTE_0 clob:'" + QString("long note ").repeated(500) + "'");
    }
    EXPECT_EQ(FakeLog("execute iters=").filter(QRegularExpression("batch-errors$")),
              Arrays() ? QStringList({"execute iters=990 batch-errors", "execute iters=1000 batch-errors",
                                      "execute iters=500 batch-errors"})
                       : QStringList());
}

TEST_P(WriteFaultsTest, RefusedRowsAreReportedWithTheirMessagesAndTheOthersWritten) {
    // Rows 3, 1000 and 2401: in the first, the first and the third array of 1000 rows.
    const QByteArray rowErrors = R"json("rowErrors": {
        "2": "ORA-00001: unique constraint (SCOTT.WF_PK) violated",
        "999": "ORA-12899: value too large for column \"SCOTT\".\"WF_ROWS\".\"NAME\" (actual: 25, maximum: 20)",
        "2400": "ORA-01400: cannot insert NULL into (\"SCOTT\".\"WF_ROWS\".\"NAME\")"})json";
    const QString messages[] = {
        R"(ORA-00001: unique constraint (SCOTT.WF_PK) violated)",
        R"(ORA-12899: value too large for column "SCOTT"."WF_ROWS"."NAME" (actual: 25, maximum: 20))",
        R"(ORA-01400: cannot insert NULL into ("SCOTT"."WF_ROWS"."NAME"))"};
    struct Case {
        const char* name;
        QByteArray load;
        QByteArray statement; // the statement the rows are written with
        TCounts counts;
        std::set<int> bad;
    };
    const QByteArray insert = R"(insert into \"SCOTT\".\"WF_ROWS\")";
    const Case cases[] = {
        {"append", "LoadType=0\nErrorsToAllow=0\n", insert, {2500, 2497, 3, 0}, {3, 1000, 2401}},
        {"replace", "LoadType=1\nErrorsToAllow=0\n", insert, {2500, 2497, 3, 0}, {3, 1000, 2401}},
        // Keys the table lacks: an update changes no row for them (counted as written, as one by one),
        // a merge inserts them; the refusals are the same.
        {"update",
         "LoadType=2\nUpdateKey=ID\nErrorsToAllow=0\n",
         R"(update \"SCOTT\".\"WF_ROWS\")",
         {2500, 2497, 3, 0},
         {3, 1000, 2401}},
        {"upsert",
         "LoadType=3\nUpdateKey=ID\nErrorsToAllow=0\n",
         R"(MERGE INTO \"SCOTT\".\"WF_ROWS\")",
         {2500, 2497, 3, 0},
         {3, 1000, 2401}},
        // The second refusal passes the limit of one error: nothing after row 1000 is read.
        {"error limit", "LoadType=0\nErrorsToAllow=1\n", insert, {1000, 998, 2, 1500}, {3, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRunResult r =
            RunWith({}, false, R"({"match": ")" + c.statement + R"(", )" + rowErrors + "}", c.load);
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        ExpectAccounted(c.counts);
        EXPECT_EQ(BadIds(BadFile()), c.bad);
        const QString log = LogEntries().join('\n');
        for (const int id : c.bad) {
            const QString& message = messages[id == 3 ? 0 : id == 1000 ? 1 : 2];
            // Arrays name each refused row beside its own message; one by one, the row is the current one.
            const QString named = Arrays() ? message + QStringLiteral(": \"%1\",\"n%1\"").arg(id) : message;
            EXPECT_TRUE(log.contains(named)) << named.toStdString() << "\n" << log.toStdString();
        }
        const int arrays = static_cast<int>(FakeLog("execute iters=1000 batch-errors").size());
        const int rows = static_cast<int>(
            FakeLog("execute iters=1").filter(QRegularExpression("^execute iters=1$")).size());
        if (Arrays()) {
            EXPECT_EQ(arrays, c.counts.read == 2500 ? 2 : 1);
            EXPECT_EQ(FakeLog("execute iters=500 batch-errors").size(), c.counts.read == 2500 ? 1 : 0);
        } else {
            EXPECT_EQ(arrays, 0);
            EXPECT_GE(rows, c.counts.read);
        }
        // A commit after each thousand rows and at the end; one by one, the interval's commit
        // follows only a row that was written, and row 1000 was refused.
        EXPECT_EQ(FakeLog("commit").size(), c.counts.read == 2500 ? (Arrays() ? 3 : 2) : 1);
        EXPECT_EQ(FakeLog("prepare truncate table \"SCOTT\".\"WF_ROWS\"").size(),
                  QLatin1String(c.name) == QLatin1String("replace") ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Writes, WriteFaultsTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Arrays" : "OneByOne";
                         });

namespace {

// A writer whose strategy the test chooses.
class TStrategyWriter : public TUniDBWriter {
public:
    explicit TStrategyWriter(QString mode) : FMode(std::move(mode)) {}
    void SetWriteMode() override { WriteMode = FMode; }

private:
    QString FMode;
};

// The batching strategies over the fake Oracle client, fed by the product's row loop, which ends when
// the link is gone.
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

    TConvertRun Run(const QString& mode, const QByteArray& script) {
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
        QList<QStringList> rows;
        for (int id = 1; id <= SourceRows; ++id) {
            rows.append({QString::number(id), QStringLiteral("n%1").arg(id)});
        }
        TMemoryDataReader reader({QStringLiteral("ID"), QStringLiteral("NAME")}, rows);
        reader.BadFileName = Dir.filePath(mode + QStringLiteral(".bad.csv"));
        const TConvertRun run = RunConverter(reader, writer);
        connection.Disconnect();
        ExpectNoFakeViolations(Dir.filePath("oci.log"));
        return run;
    }

    // The ids of the rows in a bad-row file; an id listed twice fails.
    static std::set<int> ReportedIds(const QByteArray& badFile) {
        static const QRegularExpression id(QStringLiteral("^\\x{FEFF}?\"(\\d+)\","));
        std::set<int> ids;
        for (const QString& line : QString::fromUtf8(badFile).split(QStringLiteral("\r\n"))) {
            if (const auto m = id.match(line); m.hasMatch()) {
                EXPECT_TRUE(ids.insert(m.captured(1).toInt()).second) << "twice: " << m.captured(1).toInt();
            }
        }
        return ids;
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
            const TConvertRun run = Run(QString::fromLatin1(modes[m]), c.script);
            const std::set<int> committed = CommittedIds();
            const std::set<int> reported = ReportedIds(run.BadFile);
            EXPECT_EQ(run.LinkLost, c.lost);
            EXPECT_EQ(run.Rows, c.handed[m]);
            EXPECT_EQ(static_cast<int>(committed.size()), c.committed[m]);
            for (int id = 1; id <= run.Rows; ++id) {
                EXPECT_NE(committed.count(id), reported.count(id)) << "row " << id;
            }
            EXPECT_EQ(static_cast<int>(committed.size() + reported.size()), run.Rows);
            EXPECT_EQ(run.LostRows, static_cast<int>(reported.size()));
        }
    }
}
