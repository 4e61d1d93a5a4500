// Write faults against the private MariaDB, for every write strategy: the writer's session killed in
// the middle of the rows, and a table that refuses every row. Whatever the fault, each row handed to
// the writer is in the table or in the bad-row file, never in both, and a lost link ends the loop.

#include "WriteTestSupport.h"

#include <QRegularExpression>
#include <QThread>
#include <set>

namespace {
const QString kSource = QStringLiteral("wfsrc");
const QString kTarget = QStringLiteral("wfdst");
constexpr int kRows = 300;
constexpr int kKillAt = 120;

// The first value of every row of a bad-row file: quoted for single rows, as SQL for the rows of a
// refused multi-row insert. An id listed twice fails.
std::set<int> BadIds(const QByteArray& badFile) {
    static const QRegularExpression row(QStringLiteral("^\\x{FEFF}?\"?(\\d+)\"?,"));
    std::set<int> ids;
    for (const QString& line : QString::fromUtf8(badFile).split(QStringLiteral("\r\n"))) {
        if (const auto m = row.match(line); m.hasMatch()) {
            EXPECT_TRUE(ids.insert(m.captured(1).toInt()).second) << "reported twice: " << line.toStdString();
        }
    }
    return ids;
}
} // namespace

class WriteFaultsMysqlTest : public WriteTest {
protected:
    std::set<int> TableIds() {
        std::set<int> ids;
        for (const QStringList& row : Rows(QStringLiteral("select id from ") + kTarget)) {
            ids.insert(row.at(0).toInt());
        }
        return ids;
    }

    // Every row handed over is in the table or reported, not both; the writer's count of lost rows
    // is the number reported.
    void ExpectAccounted(const TConvertRun& run) {
        const std::set<int> written = TableIds();
        const std::set<int> bad = BadIds(run.BadFile);
        for (int id = 1; id <= run.Rows; ++id) {
            EXPECT_NE(written.count(id), bad.count(id)) << "row " << id;
        }
        EXPECT_EQ(static_cast<int>(written.size() + bad.size()), run.Rows);
        EXPECT_EQ(run.LostRows, static_cast<int>(bad.size()));
    }
};

TEST_F(WriteFaultsMysqlTest, KilledSessionEndsTheLoopWithEveryRowAccounted) {
    MakeSource(kSource, kRows, {});
    for (const char* mode : {"one_by_one", "values_array", "batch_operate", "loader", "simple_upsert"}) {
        SCOPED_TRACE(mode);
        MakeTable(kTarget);
        auto target = TargetStruct(kTarget, QStringLiteral("Append"));
        TModeWriter writer{QString::fromLatin1(mode)};
        writer.SetConnection(&Connection());
        writer.SetTableStruct(target.get());
        const QString session = Scalar(QStringLiteral("select connection_id()"));
        BeforeRow = [&](int row) {
            if (row != kKillAt) {
                return;
            }
            // A statement the kill interrupts may be carried out all the same while its sender hears
            // of the kill: its outcome is unknown. The kill comes between statements here: after
            // the first hundred rows are in the table, when the strategy has sent them.
            const QString count = QStringLiteral("select count(*) from ") + kTarget;
            const bool batched = QLatin1String(mode) == QLatin1String("values_array");
            for (int i = 0; batched && i < 500 && Scalar(count, &SourceConnection).toInt() < 100; ++i) {
                QThread::msleep(10);
            }
            QThread::msleep(50);
            SourceConnection.ExecSQL(QStringLiteral("kill ") + session);
        };
        const TConvertRun run = Run(writer, kSource);
        BeforeRow = nullptr;
        EXPECT_TRUE(run.LinkLost);
        EXPECT_GE(run.Rows, kKillAt);
        EXPECT_LT(run.Rows, kRows + 1);
        Connection().Disconnect();
        Connection().Connect();
        ExpectAccounted(run);
        if (QLatin1String(mode) == QLatin1String("one_by_one")) {
            // Commits every 50 rows: rows 101-119 went with the session, row 120 met the loss.
            EXPECT_EQ(run.Rows, kKillAt);
            EXPECT_EQ(TableIds().size(), 100u);
        }
    }
}

TEST_F(WriteFaultsMysqlTest, TableRefusingEveryRowReportsEveryRow) {
    MakeSource(kSource, kRows, {});
    for (const char* mode : {"one_by_one", "values_array", "batch_operate", "loader", "simple_upsert"}) {
        SCOPED_TRACE(mode);
        MakeTable(kTarget);
        for (const char* event : {"insert", "update"}) {
            Exec(QStringLiteral("create trigger wfdst_ro_%1 before %1 on wfdst for each row "
                                "signal sqlstate '45000' set message_text = 'wfdst is read only'")
                     .arg(QLatin1String(event)));
        }
        auto target = TargetStruct(kTarget, QStringLiteral("Append"));
        TModeWriter writer{QString::fromLatin1(mode)};
        writer.SetConnection(&Connection());
        writer.SetTableStruct(target.get());
        const TConvertRun run = Run(writer, kSource);
        EXPECT_FALSE(run.LinkLost);
        EXPECT_EQ(run.Rows, kRows);
        ExpectAccounted(run);
        EXPECT_TRUE(TableIds().empty());
        ASSERT_FALSE(run.Messages.isEmpty());
        EXPECT_TRUE(run.Messages.first().contains(QLatin1String("wfdst is read only")))
            << run.Messages.first().toStdString();
    }
}
