// The SQL window's engine against the private MariaDB: cancelling a statement the server is still
// working on, cached updates written by primary key, and a result whose text is not UTF-8.

#include "DacMysqlFixture.h"
#include "logon/UCachedUpdates.h"
#include "logon/USqlRunner.h"
#include "model/UDBHelper.h"

#include <QElapsedTimer>
#include <future>
#include <thread>

class SqlRunnerTest : public DacMysqlTest {
protected:
    void SetUp() override {
        DacMysqlTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        Exec("DROP TABLE IF EXISTS runner_rows");
        Exec("CREATE TABLE runner_rows (id INT PRIMARY KEY, name VARCHAR(20), price DECIMAL(8,2), note "
             "VARCHAR(20) CHARACTER SET latin1)");
        Exec("INSERT INTO runner_rows VALUES (1, 'one', 1.00, 'caf\xc3\xa9'), (2, 'two', 2.50, NULL), (3, "
             "'three', 3.00, 'x')");
    }
    void TearDown() override { Exec("DROP TABLE IF EXISTS runner_rows"); }

    // The processes of the server still running the given statement text.
    int Running(const QString& text) {
        return Scalar("SELECT COUNT(*) FROM information_schema.processlist WHERE info = '" + text + "'")
            .toInt();
    }

    // Runs text on a thread of its own, cancels it once the server works on it, and gives the outcome
    // with the time from the cancel to the end of the run.
    TSqlRunOutcome RunAndCancel(TSqlRunner& runner, const QString& text, qint64& cancelToEnd) {
        auto run = std::async(std::launch::async, [&] { return runner.Run(text, false, {}); });
        QElapsedTimer wait;
        wait.start();
        while (Running(text) == 0 && wait.elapsed() < 10000) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_EQ(Running(text), 1) << "the statement never reached the server";
        QElapsedTimer clock;
        clock.start();
        runner.Cancel();
        const TSqlRunOutcome outcome = run.get();
        cancelToEnd = clock.elapsed();
        return outcome;
    }
};

TEST_F(SqlRunnerTest, CancelInterruptsAStatementTheServerIsStillRunning) {
    TSqlRunner runner(Connection);
    const struct { const char* text; } cases[] = {{"select sleep(30)"}, {"do sleep(30)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        qint64 elapsed = 0;
        const TSqlRunOutcome outcome = RunAndCancel(runner, c.text, elapsed);
        EXPECT_LT(elapsed, 1000);
        EXPECT_EQ(outcome.Error, TSqlRunner::CancelledText);
        EXPECT_FALSE(outcome.Query);
        EXPECT_EQ(Running(c.text), 0) << "the server no longer runs it";
    }
    // The runner's connection serves the next run.
    const TSqlRunOutcome next = runner.Run("select id from runner_rows order by id", false, {});
    EXPECT_TRUE(next.Error.isEmpty()) << next.Error.toStdString();
    std::vector<QStringList> rows;
    EXPECT_FALSE(runner.FetchBlock(10, rows));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2][0], "3");
}

TEST_F(SqlRunnerTest, CachedUpdatesAreWrittenByKeyInOneTransaction) {
    TUniConnection writer;
    writer.AssignSettings(Connection);
    writer.Connect();
    const auto helper = TDBHelper::Create("MySQL");
    const QStringList fields = {"id", "name", "price", "note"};
    const QStringList one = {"1", "one", "1.00", "caf\u00e9"};
    const QStringList two = {"2", "two", "2.50", QString()};

    TCachedUpdates updates;
    updates.Reset("runner_rows", fields, {"id"});
    ASSERT_TRUE(updates.CanEdit());
    updates.SetValue(0, one, 1, "uno");
    updates.SetValue(0, one, 2, "1.0"); // the same number: the row is still found
    updates.SetValue(1, two, 1, QString());
    updates.SetValue(1, two, 3, "n\u00f8te");
    updates.Apply(writer, *helper);
    EXPECT_FALSE(updates.HasUpdates());
    EXPECT_EQ(Scalar("SELECT CONCAT_WS('|', name, price) FROM runner_rows WHERE id = 1"), "uno|1.00");
    EXPECT_EQ(Scalar("SELECT name IS NULL FROM runner_rows WHERE id = 2"), "1");
    EXPECT_EQ(Scalar("SELECT note FROM runner_rows WHERE id = 2"), "n\u00f8te");

    // A row another user deleted fails the whole write: nothing is written, the changes stay.
    updates.SetValue(0, {"1", "uno", "1.00", "caf\u00e9"}, 1, "first");
    updates.SetValue(2, {"3", "three", "3.00", "x"}, 1, "third");
    Connection.ExecSQL("DELETE FROM runner_rows WHERE id = 3");
    try {
        updates.Apply(writer, *helper);
        ADD_FAILURE() << "a missing row must fail the write";
    } catch (const std::exception& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf("Record not found: row 3"), -1) << e.what();
    }
    EXPECT_EQ(updates.PendingRows(), 2);
    EXPECT_EQ(Scalar("SELECT name FROM runner_rows WHERE id = 1"), "uno");
    EXPECT_FALSE(writer.InTransaction());

    // Results that do not name their rows by a key are refused with the reason.
    updates.Reset("runner_rows", {"name"}, {"id"});
    EXPECT_EQ(updates.Refusal(), "The rows can not be edited: the result lacks the primary key column id.");
    updates.Reset("runner_rows", fields, {});
    EXPECT_EQ(updates.Refusal(), "The rows can not be edited: table runner_rows has no primary key.");
}

TEST_F(SqlRunnerTest, TextThatIsNotUtf8ComesWithReplacementCharacters) {
    TSqlRunner runner(Connection);
    // The server then sends latin1 bytes where the client reads UTF-8.
    TSqlRunOutcome outcome = runner.Run("set character_set_results = latin1", false, {});
    ASSERT_TRUE(outcome.Error.isEmpty()) << outcome.Error.toStdString();
    outcome = runner.Run("select id, note from runner_rows order by id", false, {});
    ASSERT_TRUE(outcome.Error.isEmpty()) << outcome.Error.toStdString();
    std::vector<QStringList> rows;
    runner.FetchBlock(10, rows);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][1], QString::fromUtf8("caf\xef\xbf\xbd"));
    EXPECT_TRUE(rows[1][1].isNull());
    EXPECT_EQ(rows[2][1], "x");
}
