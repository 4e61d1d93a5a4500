// Progress and output: the conversion log's lines, duration texts, refresh steps and progress texts.

#include "session/UConvertStatus.h"
#include "session/ULogConvertOutputer.h"
#include "session/UMockProgressMonitor.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Log lines without their "[time stamp] " prefix; a multi-line entry continues on unstamped lines.
QStringList LogLines(const QString& path, int* stampedLines = nullptr) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    static const QRegularExpression stamp(
        QStringLiteral("^\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{3}\\] "));
    QStringList lines;
    for (const QString& line :
         QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (stampedLines != nullptr && stamp.match(line).hasMatch()) {
            ++*stampedLines;
        }
        lines.append(QString(line).remove(stamp));
    }
    return lines;
}
} // namespace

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
    EXPECT_EQ(LogLines(log, &stamped),
              QStringList({"Start Convert", "Write Data Error, at: row 4", "ORA-01400",
                           "Maxinum error count (2) exceeded. ", "DB: root@db1:3306:shop, Table: shop.items",
                           "DB: scott@ora, Table: ITEMS",
                           "7 records    Elapsed: 00:00:00.  3 rows can not convert.",
                           "Total Convert Records: 7", "End Convert"}));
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
    status.StartTime -= 3723400; // 1 h 2 min 3.4 s ago
    status.Finish();
    int stamped = 0;
    EXPECT_EQ(LogLines(log, &stamped), QStringList({"250 records    Elapsed: 01:02:03"}));
    EXPECT_EQ(stamped, 1);

    TLogConvertOutputer silent; // no log file: nothing written, nothing raised
    EXPECT_NO_THROW(silent.Output(QStringLiteral("x")));
}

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
    EXPECT_TRUE(monitor.IsRefreshPoint(6));
    EXPECT_FALSE(monitor.IsRefreshPoint(7));
    monitor.SetRefreshStep(0);
    EXPECT_EQ(monitor.RefreshStep(), 1);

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
