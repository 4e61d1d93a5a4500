// Progress and output: the conversion log's lines, duration texts, refresh steps and progress texts.

#include "session/UConvertStatus.h"
#include "session/ULogConvertOutputer.h"
#include "session/UMockProgressMonitor.h"
#include "session/UProgressBatchOutputer.h"
#include "session/UProgressConvertOutputer.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Log lines without their "[time stamp] " prefix; a multi-line entry continues on unstamped lines.
QStringList LogLines(const QString& path, int* stampedLines = nullptr) {
    // A file that cannot be opened gives an empty list. Lines are split on CR LF, empty lines are
    // dropped, and the stamp is removed from each line.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    // A stamp is the bracketed date, then the time with milliseconds after a third colon, then one
    // space.
    static const QRegularExpression stamp(
        QStringLiteral("^\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{3}\\] "));
    QStringList lines;
    for (const QString& line :
         QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        // Counting only stamped lines lets a test tell a multi-line entry, which has one stamp,
        // from separate entries.
        if (stampedLines != nullptr && stamp.match(line).hasMatch()) {
            ++*stampedLines;
        }
        lines.append(QString(line).remove(stamp));
    }
    return lines;
}
// Records what a progress display was told.
class TRecordingMonitor : public TProgressMonitor {
    PD_CLASS(TRecordingMonitor)
public:
    void SetTotal(int total) override { Calls.append("total " + QString::number(total)); }
    void Progress(int n) override { Calls.append("progress " + QString::number(n)); }
    void Finish(int n) override { Calls.append("finish " + QString::number(n)); }
    void Reset() override { Calls.append("reset"); }
    void SetError(const QString& text) override { Calls.append("error " + text); }
    void SetMessage(const QString& text) override { Calls.append("message " + text); }
    void AppendMessage(const QString& note) override { Calls.append("append " + note); }
    // Holds one text per call in the order the calls arrived, so tests can compare the whole
    // sequence.
    QStringList Calls;
};
} // namespace

// Each Output line and each raised error or message is written. An error containing CR LF is split
// over two lines. Finish writes the source and destination descriptions and then the summary.
// RaiseProgress writes nothing.
TEST(LogConvertOutputer, WritesReportLinesEventsAndTheItemSummary) {
    QTemporaryDir dir;
    const QString log = dir.filePath("run.log");
    TConvertStatus status;
    TLogConvertOutputer outputer(log);
    outputer.SetStatus(&status);
    outputer.Start();

    outputer.Output(QStringLiteral("Start Convert"));
    status.SourceDesc = QStringLiteral("DB: root@db1:3306:shop, Table: shop.items");
    status.DestDesc = QStringLiteral("DB: scott@ora, Table: ITEMS");
    status.TotalRows = 10;
    status.Start();
    status.ConvertedRows = 7;
    status.ErrorCount = 3;
    status.LastError = QStringLiteral("Write Data Error, at: row 4\r\nORA-01400");
    status.RaiseError();
    status.Message = QStringLiteral("Maxinum error count (2) exceeded. ");
    status.RaiseMessage();
    status.RaiseProgress(); // never written per row
    status.Finish();
    outputer.Output(QStringLiteral("Total Convert Records: 7"));
    outputer.Output(QStringLiteral("End Convert"));

    int stamped = 0;
    EXPECT_EQ(BlankElapsed(LogLines(log, &stamped)),
              QStringList({"Start Convert", "Write Data Error, at: row 4", "ORA-01400",
                           "Maxinum error count (2) exceeded. ", "DB: root@db1:3306:shop, Table: shop.items",
                           "DB: scott@ora, Table: ITEMS", "7 records    Elapsed: T.  3 rows can not convert.",
                           "Total Convert Records: 7", "End Convert"}));
    // Nine lines but only eight stamps: "ORA-01400" continues the error entry on an unstamped
    // line.
    EXPECT_EQ(stamped, 8);
}

TEST(LogConvertOutputer, SummaryWithoutErrorsOrDescriptions) {
    QTemporaryDir dir;
    const QString log = dir.filePath("run.log");
    TConvertStatus status;
    TLogConvertOutputer outputer(log);
    outputer.SetStatus(&status);
    outputer.Start();
    status.Start();
    status.ConvertedRows = 250;
    status.SourceDesc = QStringLiteral("only the source");
    // 3723400 ms is 3723.4 s, which shows as 01:02:03.
    status.StartTime -= 3723400; // 1 h 2 min 3.4 s ago
    status.Finish();
    int stamped = 0;
    // Without errors the summary has no "rows can not convert" part. A source description alone
    // adds no line.
    EXPECT_EQ(LogLines(log, &stamped), QStringList({"250 records    Elapsed: 01:02:03"}));
    EXPECT_EQ(stamped, 1);

    // An outputer with no log path accepts Output without writing anything.
    TLogConvertOutputer silent; // no log file: nothing written, nothing raised
    EXPECT_NO_THROW(silent.Output(QStringLiteral("x")));
}

// Start clears the counters and texts and calls OnStart once. RaiseEnd with no handler does
// nothing.
TEST(ConvertStatus, StartResetsAndFixTotalOnlyWithoutErrors) {
    TConvertStatus status;
    int starts = 0;
    status.OnStart = [&](TConvertStatus&) { ++starts; };
    status.ConvertedRows = 5;
    status.ErrorCount = 2;
    status.Message = QStringLiteral("m");
    status.LastError = QStringLiteral("e");
    status.Start();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(status.ConvertedRows, 0);
    EXPECT_EQ(status.ErrorCount, 0);
    EXPECT_TRUE(status.Message.isEmpty() && status.LastError.isEmpty());
    status.RaiseEnd(); // empty slot: skipped

    status.TotalRows = -1;
    status.ConvertedRows = 12;
    // With no errors, the unknown total (-1) becomes the 12 converted rows. With one error, the
    // total of 20 is kept.
    status.FixTotal();
    EXPECT_EQ(status.TotalRows, 12);
    status.TotalRows = 20;
    status.ErrorCount = 1;
    status.FixTotal();
    EXPECT_EQ(status.TotalRows, 20);
}

TEST(ProgressTexts, DurationsRefreshStepsAndProgressMessages) {
    const struct {
        double ms;
        const char* text;
    } durations[] = {{0, "00:00:00"}, {3723400, "01:02:03"}, {59600, "00:01:00"}, {360000000, "100:00:00"}};
    for (const auto& d : durations) {
        EXPECT_EQ(FormatElapsedTime(d.ms), QString::fromLatin1(d.text)) << d.ms;
    }

    const struct {
        int total;
        int step;
    } steps[] = {{-1, 1}, {99, 1}, {100, 1}, {250, 3}, {10000, 100}, {10001, 100}, {1000000, 100}};
    for (const auto& s : steps) {
        EXPECT_EQ(TProgressMonitor::CalcRefreshStep(s.total), s.step) << s.total;
    }

    TMockProgressMonitor monitor;
    monitor.SetRefreshStep(3);
    // A count is a refresh point when it is a multiple of the step: 6 is one for step 3, 7 is not.
    // A step of 0 is stored as 1.
    EXPECT_TRUE(monitor.IsRefreshPoint(6));
    EXPECT_FALSE(monitor.IsRefreshPoint(7));
    monitor.SetRefreshStep(0);
    EXPECT_EQ(monitor.RefreshStep(), 1);

    // The remaining time is the elapsed time scaled by the rows still to go: 10 s for 50 of 200
    // rows gives 10 * 150 / 50 = 30 s. An unknown total shows "> done" with 0 remaining. The unit
    // word replaces "records", and PercentText gives whole percents (1 of 3 is 33 %) or empty text
    // for an unknown total.
    EXPECT_EQ(monitor.ProgressText(50, 200, 10000),
              "50 records / 200 records    Elapsed: 00:00:10    Remaining: 00:00:30");
    EXPECT_EQ(monitor.ProgressText(50, -1, 10000),
              "50 records / > 50 records    Elapsed: 00:00:10    Remaining: 00:00:00");
    monitor.SetUnitWord(QStringLiteral("tables"));
    EXPECT_EQ(monitor.ProgressText(0, 4, 0),
              "0 tables / 4 tables    Elapsed: 00:00:00    Remaining: 00:00:00");
    EXPECT_EQ(TProgressMonitor::PercentText(1, 3), "33 %");
    EXPECT_EQ(TProgressMonitor::PercentText(5, -1), "");
}

TEST(ProgressConvertOutputer, DrivesTheMonitorAndTheOutputLines) {
    auto owned = std::make_unique<TRecordingMonitor>();
    TRecordingMonitor& monitor = *owned;
    // The outputer takes ownership of the monitor. The test keeps a reference so it can read Calls
    // afterwards.
    TProgressConvertOutputer outputer(std::move(owned));
    QStringList lines;
    outputer.SetOutputLines([&](const QString& line) { lines.append(line); }, [&] { lines.clear(); });
    TConvertStatus status;
    outputer.SetStatus(&status);
    outputer.Start();

    outputer.Output(QStringLiteral("Converting..."));
    status.TotalRows = 250;
    status.Start();
    // status.Start sets the total, a step of 3 computed from 250 rows, and progress 0.
    EXPECT_EQ(monitor.RefreshStep(), 3);
    status.ConvertedRows = 9;
    status.RaiseProgress();
    status.ErrorCount = 3;
    status.LastError = QStringLiteral("Write Data Error");
    status.RaiseError();
    status.Message = QStringLiteral("Maxinum error count (2) exceeded. ");
    status.RaiseMessage(); // shown through the error text at the end only
    status.SourceDesc = QStringLiteral("S");
    status.DestDesc = QStringLiteral("D");
    status.Finish();
    // This summary differs from the log's: it uses commas and puts the descriptions inside the
    // same line.
    const QString summary = "9 records,    Elapsed: T.    S,    D.    3 rows can not convert.";
    EXPECT_EQ(
        BlankElapsed(monitor.Calls),
        QStringList({"total 250", "progress 0", "progress 9", "total 250", "finish 9", "message " + summary,
                     "error Error, please see log.    Maxinum error count (2) exceeded. "}));
    EXPECT_EQ(BlankElapsed(lines), QStringList({"Converting...", "Write Data Error", summary}));

    monitor.Calls.clear();
    // Clear empties the output lines through the second callback and resets the monitor.
    outputer.Clear();
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(monitor.Calls, QStringList({"reset"}));

    status.Start();
    status.SourceDesc.clear();
    status.Finish(); // no errors: no error text
    // Without errors Finish makes no error call, so the message is the last call.
    EXPECT_EQ(BlankElapsed(monitor.Calls.last()), "message 0 records,    Elapsed: T.    ");
}

// Start resets the monitor and SetItemCount sets its total. Progress counts only items whose
// status is not "Failed", so three of the four items are counted, "progress 4" never appears, and
// End appends the total row count.
TEST(ProgressBatchOutputer, AdvancesOncePerItemThatDidNotFail) {
    auto owned = std::make_unique<TRecordingMonitor>();
    TRecordingMonitor& monitor = *owned;
    TProgressBatchOutputer batch(std::move(owned), QStringLiteral("tables"));
    EXPECT_EQ(monitor.UnitWord(), "tables");
    batch.Start();
    batch.SetItemCount(4);
    const char* results[] = {"Success", "Failed", "Partly", "Success"};
    for (const char* result : results) {
        batch.SetSource(QStringLiteral("src"));
        batch.SetStatus(QString::fromLatin1(result));
        if (QString::fromLatin1(result) != "Failed") {
            batch.SetRows(5);
        }
        batch.SetDest(QStringLiteral("dst"));
    }
    batch.End(15);
    EXPECT_EQ(batch.DoneCount(), 3);
    EXPECT_EQ(monitor.Calls.first(2), QStringList({"reset", "total 4"}));
    EXPECT_EQ(monitor.Calls.last(2), QStringList({"progress 3", "append Total Records: 15"}));
    EXPECT_FALSE(monitor.Calls.contains("progress 4"));
}
