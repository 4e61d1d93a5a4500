// Many-tables sessions on several workers, run in process by an application whose both ends are the
// private MariaDB: the same rows arrive as with one worker, a failing item fails alone, and the report
// keeps every item's lines together.

#include "app/UConvertSessionCmdHandler.h"
#include "app/UVeltrix.h"
#include "core/UStringList.h"
#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"
#include "logon/UDBLogon.h"
#include "logon/UDBObjectFactory.h"
#include "support/QtPrinters.h"
#include "support/TempDocuments.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

namespace {
// An application subclass whose product code is its only override. TConvertApp is a friend so that
// its Create factory can reach the constructors inherited under protected.
class TParallelMysqlApp : public TVeltrix {
    PD_CLASS(TParallelMysqlApp)
public:
    QString ProductCode() const override { return QStringLiteral("MyToMy"); }

protected:
    friend class TConvertApp;
    using TVeltrix::TVeltrix;
};

// Number of tables t0 to t7 made in SetUp. Contents, AllTables and ExpectItemLinesTogether all
// loop or count up to it.
constexpr int Tables = 8;

class ParallelMysql : public testing::Test {
protected:
    // Both logons get the same parameters, so source and destination are one server, and Exec,
    // Scalar and Contents reach either database through the source connection. The process id in
    // each database name keeps test processes that run at once from sharing databases.
    void SetUp() override {
        ASSERT_TRUE(GetMysqlTestServer(Server));
        ASSERT_TRUE(Dir.isValid());
        const QString pid = QString::number(QCoreApplication::applicationPid());
        Source = QStringLiteral("par_src_") + pid;
        Dest = QStringLiteral("par_dst_") + pid;
        App = TConvertApp::Create<TParallelMysqlApp>(QStringLiteral("/opt/p/Pendrake"), {});
        const TStringList params = MysqlLogonParams(Server);
        ASSERT_TRUE(App->SourceDBObjectFactory()->GetLogon()->LogonFromParams(params));
        ASSERT_TRUE(App->DestDBObjectFactory()->GetLogon()->LogonFromParams(params));
        Exec("DROP DATABASE IF EXISTS " + Source);
        Exec("CREATE DATABASE " + Source + " CHARACTER SET utf8mb4");
        // Tables of different sizes, so that the workers end their items in another order than started.
        for (int t = 0; t < Tables; ++t) {
            const QString table = Source + ".t" + QString::number(t);
            Exec("CREATE TABLE " + table + " (id INT PRIMARY KEY, name VARCHAR(40), amount DECIMAL(10,2))");
            // seq_1_to_N is MariaDB's sequence engine, which yields 1 to N without a stored table.
            // Row counts fall by 350 per table: t0 gets 3000 rows and t7 gets 3000 - 7*350 = 550,
            // so the items take different times.
            Exec("INSERT INTO " + table + " SELECT seq, CONCAT('t" + QString::number(t) +
                 "-', seq), seq / 7 FROM seq_1_to_" + QString::number(3000 - t * 350));
        }
    }
    // Drops only when SetUp got as far as creating App, because Exec goes through App's
    // connection; a failed server lookup leaves App null.
    void TearDown() override {
        if (App) {
            Exec("DROP DATABASE IF EXISTS " + Source);
            Exec("DROP DATABASE IF EXISTS " + Dest);
        }
    }

    TUniConnection& Db() { return *App->SourceDBObjectFactory()->GetConnection(); }
    void Exec(const QString& sql) { Db().ExecSQL(sql); }
    // Returns the first column of the first row as text. An empty result gives the marker "<no
    // row>", so it differs from an empty value.
    QString Scalar(const QString& sql) {
        TUniQuery query;
        query.Connection = &Db();
        query.SetSQL(sql);
        query.Open();
        return query.Eof() ? QStringLiteral("<no row>") : query.Fields(0)->AsString();
    }
    // Count and checksum of each table of a database.
    QStringList Contents(const QString& db) {
        QStringList result;
        for (int t = 0; t < Tables; ++t) {
            // Each entry is "count checksum", where the checksum is a sum of CRC32 over
            // id|name|amount per row. A sum does not depend on row order, so rows written in any
            // order compare equal. IFNULL turns the null sum of an empty table into 0, since
            // CONCAT with a null gives null.
            result.append(Scalar("SELECT CONCAT(COUNT(*), ' ', IFNULL(SUM(CRC32(CONCAT_WS('|', id, name, "
                                 "amount))), 0)) FROM " +
                                 db + ".t" + QString::number(t)));
        }
        return result;
    }

    // Writes the session file and returns its path. maps holds '|'-separated entries whose second
    // ';' field is the source table, so "-1;t0;To Be Created|-1;t1;To Be Created" gives
    // SelectedItems=t0,t1. Every call truncates the same m.ula in Dir, so a returned path holds
    // that content only until the next call.
    QString Session(const QString& maps, const QString& loadType = QStringLiteral("Append")) {
        QStringList selected;
        for (const QString& entry : maps.split(QLatin1Char('|'))) {
            selected.append(entry.section(QLatin1Char(';'), 1, 1));
        }
        const QString path = Dir.filePath(QStringLiteral("m.ula"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(("[Load]\nConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\n"
                    "SourceSchema=" +
                    Source + "\nSelectedItems=" + selected.join(QLatin1Char(',')) + "\nDestSchema=" + Dest +
                    "\nLoadType=" + loadType + "\nErrorsToAllow=0\nTableMaps=" + maps + "\n")
                       .toUtf8());
        return path;
    }
    // One entry per table, each asking for its destination table to be created, joined by '|' as
    // Session expects.
    static QString AllTables() {
        QStringList maps;
        for (int t = 0; t < Tables; ++t) {
            maps.append(QStringLiteral("-1;t%1;To Be Created").arg(t));
        }
        return maps.join(QLatin1Char('|'));
    }

    struct TRun {
        bool ok = false;
        QStringList failed;
        QStringList log;
        std::vector<TConvertSessionExecutor::TItemCounts> items;
    };
    // Each run gets a fresh handler, so the worker count and results of an earlier run do not
    // carry over. The log file is removed first so that LogLines reads only this run's lines.
    TRun Run(const QString& file, int workers) {
        const QString logFile = Dir.filePath(QStringLiteral("run.log"));
        QFile::remove(logFile);
        TRun run;
        TConvertSessionCmdHandler handler(App->SessionObjectFactory());
        handler.SetWorkerCount(workers);
        run.ok = handler.RunSession(file, logFile);
        run.failed = handler.FailedItems();
        run.items = handler.ItemResults();
        run.log = LogLines(logFile);
        return run;
    }
    // Recreates an empty destination database, so each run that creates its tables starts with
    // none there.
    void ResetDest() {
        Exec("DROP DATABASE IF EXISTS " + Dest);
        Exec("CREATE DATABASE " + Dest + " CHARACTER SET utf8mb4");
    }

    TTempDocuments Documents;
    TMysqlTestServer Server;
    QTemporaryDir Dir;
    QString Source;
    QString Dest;
    std::unique_ptr<TParallelMysqlApp> App;
};

// Every item's report lines follow one another: its source, its destination, its summary, its counts.
void ExpectItemLinesTogether(const QStringList& log) {
    int items = 0;
    for (int i = 0; i < log.size(); ++i) {
        if (!log.at(i).startsWith(QLatin1String("From Table: "))) {
            continue;
        }
        ++items;
        // The table is the text after the last dot of the From line. The next three lines must be
        // that table's destination (ending in .`table`), a line containing " records" and the
        // "Rows read: " counts. ASSERT_LT returns from this function if the log ends too early.
        const QString table = log.at(i).section(QLatin1Char('.'), -1);
        ASSERT_LT(i + 3, log.size());
        EXPECT_TRUE(log.at(i + 1).endsWith(QStringLiteral(".`%1`").arg(table)))
            << log.at(i + 1).toStdString();
        EXPECT_TRUE(log.at(i + 2).contains(QLatin1String(" records"))) << log.at(i + 2).toStdString();
        EXPECT_TRUE(log.at(i + 3).startsWith(QLatin1String("Rows read: "))) << log.at(i + 3).toStdString();
    }
    // Each of the Tables items must have one From line; a missing or unrecognised block lowers the
    // count.
    EXPECT_EQ(items, Tables);
}
} // namespace

TEST_F(ParallelMysql, FourWorkersWriteTheRowsOneWorkerWrites) {
    const QString file = Session(AllTables());
    ResetDest();
    const TRun one = Run(file, 1);
    EXPECT_TRUE(one.ok) << one.log.join('\n').toStdString();
    // The expected contents come from the one-worker run's destination and must also equal the
    // source, so both runs are measured against the source data.
    const QStringList expected = Contents(Dest);
    EXPECT_EQ(expected, Contents(Source));
    ResetDest();
    const TRun four = Run(file, 4);
    EXPECT_TRUE(four.ok) << four.log.join('\n').toStdString();
    EXPECT_EQ(Contents(Dest), expected);
    EXPECT_TRUE(four.log.contains("Converting on 4 workers")) << four.log.join('\n').toStdString();
    // The same account, in the items' order.
    ASSERT_EQ(four.items.size(), one.items.size());
    for (std::size_t i = 0; i < one.items.size(); ++i) {
        // An index-by-index comparison holds only if results follow the session's item order. With
        // t0 to t7 of different sizes, the workers finish in another order.
        EXPECT_EQ(four.items[i].Name, one.items[i].Name);
        EXPECT_EQ(four.items[i].Written, one.items[i].Written);
        EXPECT_EQ(four.items[i].Result, "Success");
    }
    // Only summary lines beginning with Total, Converted, Succeeded or Failed are compared by
    // content. ExpectItemLinesTogether checks how the per-item lines are grouped.
    const auto totals = [](const QStringList& log) {
        return log.filter(QRegularExpression("^(Total|Converted|Succeeded|Failed)"));
    };
    EXPECT_EQ(totals(four.log), totals(one.log));
    ExpectItemLinesTogether(four.log);
}

TEST_F(ParallelMysql, LargeTableInKeyRangesWritesEveryRowOnce) {
    // A million rows; keys with gaps, negative ones among them.
    Exec("CREATE TABLE " + Source + ".big (id BIGINT PRIMARY KEY, name VARCHAR(20), amount INT)");
    // Ids are 2*seq - 300001: seq 1 gives -299999, seq 150000 gives -1 and seq 1000000 gives
    // 1699999. All ids are odd, with gaps of 2. The cast keeps the subtraction signed, since with
    // seq's unsigned type a negative result is out of range.
    Exec("INSERT INTO " + Source +
         ".big SELECT CAST(seq AS SIGNED) * 2 - 300001, CONCAT('b', seq), seq % 1000 FROM " +
         "seq_1_to_1000000");
    // A row written twice or missed changes the count or the sum, and the distinct count checks
    // that each id arrives once.
    const QString checksum =
        "SELECT CONCAT(COUNT(*), ' ', COUNT(DISTINCT id), ' ', MIN(id), ' ', MAX(id), ' ', "
        "SUM(CRC32(CONCAT_WS('|', id, name, amount)))) FROM %1.big";
    const QString expected = Scalar(checksum.arg(Source));
    // Confirms the arithmetic above before any comparison: a million rows, all distinct, lowest
    // key -299999.
    ASSERT_TRUE(expected.startsWith("1000000 1000000 -299999 "));
    ResetDest();
    struct Case {
        const char* name;
        const char* loadType;
    };
    // First into a table the run creates, then replacing its rows: emptied once, before any range.
    for (const Case& c : {Case{"created", "Append"}, Case{"replaced", "Replace"}}) {
        SCOPED_TRACE(c.name);
        // Append uses a To Be Created map. Replace maps onto the big table that the first case
        // left in Dest, because Dest is not reset between the cases.
        const QString map =
            QStringLiteral("-1;big;") + (c.loadType == QLatin1String("Append") ? "To Be Created" : "big");
        const QString file = Session(map, QString::fromLatin1(c.loadType));
        const QString logFile = Dir.filePath(QStringLiteral("run.log"));
        QFile::remove(logFile);
        TConvertSessionCmdHandler handler(App->SessionObjectFactory());
        handler.SetWorkerCount(4);
        // 100000 rows per chunk splits the million rows into the 10 key ranges that the log must
        // report, from -299999 to 1699999.
        handler.SetChunkRows(100000);
        EXPECT_TRUE(handler.RunSession(file, logFile)) << handler.FailedItems().join(", ").toStdString();
        const QStringList log = LogLines(logFile);
        EXPECT_EQ(Scalar(checksum.arg(Dest)), expected) << log.join('\n').toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("`%1`.`big` is read in 10 key ranges of id from -299999 to "
                                                "1699999 (1000000 rows at the start).")
                                     .arg(Source)))
            << log.join('\n').toStdString();
        // One log line per range, each numbered out of 10.
        EXPECT_EQ(log.filter(QRegularExpression("^Key range \\d+ of 10 of ")).size(), 10);
        ASSERT_EQ(handler.ItemResults().size(), 1u);
        const auto& item = handler.ItemResults().front();
        EXPECT_EQ(item.Result, "Success");
        EXPECT_EQ(item.Read, 1000000);
        EXPECT_EQ(item.Written, 1000000);
        // Unread counts rows found outside the planned ranges. There are none here, since nothing
        // is added during the run.
        EXPECT_EQ(item.Unread, 0);
        EXPECT_TRUE(log.contains("Total Convert Records: 1000000"));
    }
}

TEST_F(ParallelMysql, RowsAddedOutsideTheKeyRangesAreReported) {
    Exec("CREATE TABLE " + Source + ".grow (id INT PRIMARY KEY, name VARCHAR(20))");
    Exec("INSERT INTO " + Source + ".grow SELECT seq, CONCAT('g', seq) FROM seq_1_to_300000");
    ResetDest();
    // While the first range is written, rows arrive below and above the keys read at the start.
    std::thread adder([this] {
        // The thread opens a connection of its own with the fixture's settings, so its queries do
        // not go through the fixture connection while the run is in progress.
        auto connection = std::make_unique<TUniConnection>();
        connection->AssignSettings(Db());
        connection->Connect();
        QElapsedTimer timer;
        timer.start();
        // Rows in the destination: the ranges were planned before the first of them was read.
        while (timer.elapsed() < 60000) {
            // The count query fails until the run has created Dest.grow; each failure retries
            // after 5 ms. After 60 seconds the rows are inserted anyway.
            try {
                TUniQuery query;
                query.Connection = connection.get();
                query.SetSQL("SELECT COUNT(*) > 0 FROM " + Dest + ".grow");
                query.Open();
                if (query.Fields(0)->AsString() == QLatin1String("1")) {
                    break;
                }
            } catch (const std::exception&) {
                // not created yet
            }
            QThread::msleep(5);
        }
        // -7 lies below and 300100 above the keys 1 to 300000 that the ranges were planned on, so
        // neither falls in any range.
        connection->ExecSQL("INSERT INTO " + Source + ".grow VALUES (-7, 'early'), (300100, 'late')");
    });
    const QString file = Session(QStringLiteral("-1;grow;To Be Created"));
    const QString logFile = Dir.filePath(QStringLiteral("run.log"));
    TConvertSessionCmdHandler handler(App->SessionObjectFactory());
    handler.SetWorkerCount(3);
    handler.SetChunkRows(50000);
    const bool ok = handler.RunSession(file, logFile);
    // Joined before the log is read, so the insert has happened and the thread has ended before
    // any assertion or teardown.
    adder.join();
    const QStringList log = LogLines(logFile);
    // The two unread rows make the run fail and the item end as Partly, although all 300000
    // planned rows were written.
    EXPECT_FALSE(ok);
    EXPECT_EQ(Scalar("SELECT CONCAT(COUNT(*), ' ', MIN(id), ' ', MAX(id)) FROM " + Dest + ".grow"),
              "300000 1 300000");
    EXPECT_TRUE(
        log.contains(QStringLiteral("`%1`.`grow`: 2 rows with id outside 1 to 300000 (added after the "
                                    "start) were not converted.")
                         .arg(Source)))
        << log.join('\n').toStdString();
    ASSERT_EQ(handler.ItemResults().size(), 1u);
    const auto& item = handler.ItemResults().front();
    EXPECT_EQ(item.Result, "Partly");
    EXPECT_EQ(item.Written, 300000);
    EXPECT_EQ(item.Unread, 2);
    EXPECT_EQ(handler.FailedItems().size(), 1);
}
