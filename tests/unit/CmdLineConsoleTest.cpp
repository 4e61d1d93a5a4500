// What an unattended run shows: report and progress lines only on a terminal, errors always on
// standard error, the progress line throttled, and the console outputer passing everything on to the
// outputer that writes the log file.

#include "app/UCmdLineConsole.h"
#include "app/UConsoleConvertOutputer.h"
#include "app/UConsoleLogAppender.h"
#include "session/UConvertStatus.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {
// Two temporary streams standing in for standard output and standard error.
class TStreams {
public:
    // Each stream is an anonymous temporary file, which the C library removes once it is closed,
    // so closing both in the destructor is all the cleanup needed.
    TStreams() : Out(std::tmpfile()), Err(std::tmpfile()) {}
    ~TStreams() {
        std::fclose(Out);
        std::fclose(Err);
    }
    static QString Read(std::FILE* f) {
        // Flushing first includes text the console still holds in its buffer; rewinding means
        // every call returns everything written so far, not only what is new since the last read.
        std::fflush(f);
        std::rewind(f);
        QByteArray bytes;
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
            bytes.append(buffer, static_cast<qsizetype>(n));
        }
        return QString::fromUtf8(bytes);
    }
    QString OutText() const { return Read(Out); }
    QString ErrText() const { return Read(Err); }

    std::FILE* Out;
    std::FILE* Err;
};

// Records what the log-file side of the console outputer receives.
class TRecordingOutputer : public TConvertOutputer {
    PD_CLASS(TRecordingOutputer)
public:
    // Each callback appends one line naming itself and the status field it reads, so a test can
    // compare the exact order of calls as one list; the list is borrowed and must outlive this
    // object.
    explicit TRecordingOutputer(QStringList* calls) : FCalls(calls) {}
    void Output(const QString& text) override { FCalls->append("Output " + text); }
    void OnError(TConvertStatus& s) override { FCalls->append("OnError " + s.LastError); }
    void OnMessage(TConvertStatus& s) override { FCalls->append("OnMessage " + s.Message); }
    void OnStart(TConvertStatus&) override { FCalls->append("OnStart"); }
    void OnEnd(TConvertStatus&) override { FCalls->append("OnEnd"); }
    void OnProgress(TConvertStatus& s) override {
        FCalls->append("OnProgress " + QString::number(s.ConvertedRows));
    }

private:
    QStringList* FCalls;
};
} // namespace

TEST(CmdLineConsole, ReportAndProgressOnlyOnATerminalErrorsAlways) {
    // The same calls run without and with a terminal: standard error must be identical in both,
    // while standard output stays empty without a terminal.
    for (bool terminal : {false, true}) {
        SCOPED_TRACE(terminal);
        TStreams s;
        TCmdLineConsole console(s.Out, s.Err, terminal);
        console.Line("Start Convert");
        // Drawn: 10 of 40 rows is 25 %, and 10 rows in 1000 ms gives 10 rows/s, with the elapsed
        // time shown in whole seconds.
        console.Progress(10, 40, 1000);
        console.Progress(20, 40, 1100); // within the refresh interval: not drawn
        // The CRLF inside the message reaches standard error as a plain LF, and on a terminal the
        // pending progress line is wiped first.
        console.ErrorLine("ORA-00942: table or view does not exist\r\nINSERT ...");
        // Drawn 200 ms after the last drawn line: 30 of 40 is 75 %, 30 rows in 1.2 s gives 25
        // rows/s, and 1.2 s still shows as 00:00:01.
        console.Progress(30, 40, 1200, true);
        console.EndProgress();
        console.Line("End Convert");
        EXPECT_EQ(s.ErrText(), "ORA-00942: table or view does not exist\nINSERT ...\n");
        EXPECT_EQ(s.OutText(), terminal ? QString("Start Convert\n"
                                                  "\r10 rows  25 %  10 rows/s  Elapsed: 00:00:01\033[K"
                                                  "\r\033[K" // cleared before the error line
                                                  "\r30 rows  75 %  25 rows/s  Elapsed: 00:00:01\033[K\n"
                                                  "End Convert\n")
                                        : QString());
    }
}

TEST(CmdLineConsole, ProgressText) {
    struct Case {
        int rows;
        int total;
        double elapsedMs;
        const char* text;
    };
    // A total of -1 drops the percentage, zero elapsed time gives 0 rows/s, more rows than the
    // total stops at 100 %, 250 rows in 61 s shows as 4 rows/s, and two billion of 2.1 billion
    // rows still gives 95 %.
    const Case cases[] = {
        {0, -1, 0, "0 rows  0 rows/s  Elapsed: 00:00:00"},
        {1500, -1, 3000, "1500 rows  500 rows/s  Elapsed: 00:00:03"},
        {50, 200, 2000, "50 rows  25 %  25 rows/s  Elapsed: 00:00:02"},
        {250, 200, 61000, "250 rows  100 %  4 rows/s  Elapsed: 00:01:01"},
        {2000000000, 2100000000, 1000, "2000000000 rows  95 %  2000000000 rows/s  Elapsed: 00:00:01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TCmdLineConsole::ProgressText(c.rows, c.total, c.elapsedMs), c.text);
    }
}

TEST(CmdLineConsole, LogAppenderSendsErrorsToStandardError) {
    TStreams s;
    TCmdLineConsole console(s.Out, s.Err, true);
    TConsoleLogAppender appender(&console);
    // Info text goes to standard output with its level tag removed; error and fatal text both go
    // to standard error with an error: prefix in place of the tag.
    appender.Append("[info]\tstart execute sql.");
    appender.Append("[error]\tsession file: a.uld not exists.");
    appender.Append("[fatal]\tgone");
    EXPECT_EQ(s.OutText(), "start execute sql.\n");
    EXPECT_EQ(s.ErrText(), "error: session file: a.uld not exists.\nerror: gone\n");
}

TEST(CmdLineConsole, OutputerPassesEverythingOnAndShowsTheFirstRowErrors) {
    TStreams s;
    TCmdLineConsole console(s.Out, s.Err, true);
    QStringList calls;
    TConvertStatus status;
    // The console outputer takes ownership of the recording outputer, which writes into calls;
    // calls is declared earlier, so it outlives both.
    TConsoleConvertOutputer outputer(std::make_unique<TRecordingOutputer>(&calls), &console);
    outputer.SetStatus(&status);
    outputer.Start();
    outputer.Output("Start Convert");
    status.Start();
    // Two more row errors than the console shows, so the cut-off and its notice line are both
    // exercised.
    for (int i = 1; i <= TConsoleConvertOutputer::RowErrorsShown + 2; ++i) {
        status.ErrorCount = i;
        status.LastError = "bad row " + QString::number(i);
        status.RaiseError();
    }
    status.Message = "Maxinum error count (10) exceeded. ";
    status.RaiseMessage();
    status.ConvertedRows = 3;
    status.RaiseProgress();
    status.Finish();

    // OnStart comes after the Output line because status.Start() raises it, not outputer.Start().
    QStringList expected = {"Output Start Convert", "OnStart"};
    for (int i = 1; i <= TConsoleConvertOutputer::RowErrorsShown + 2; ++i) {
        expected << "OnError bad row " + QString::number(i);
    }
    expected << "OnMessage Maxinum error count (10) exceeded. "
             << "OnProgress 3"
             << "OnEnd";
    EXPECT_EQ(calls, expected);

    const QStringList errLines = s.ErrText().split('\n', Qt::SkipEmptyParts);
    // The first RowErrorsShown errors plus one notice line; the check on bad row 10 below pins
    // RowErrorsShown at 10.
    ASSERT_EQ(errLines.size(), TConsoleConvertOutputer::RowErrorsShown + 1);
    EXPECT_EQ(errLines.first(), "bad row 1");
    EXPECT_EQ(errLines.at(TConsoleConvertOutputer::RowErrorsShown - 1), "bad row 10");
    EXPECT_EQ(errLines.last(), "(further row errors of this item are only in the log file)");
    const QString out = s.OutText();
    EXPECT_TRUE(out.startsWith("Start Convert\nMaxinum error count (10) exceeded. \n")) << out.toStdString();
    EXPECT_TRUE(out.contains("\r3 rows  ")) << out.toStdString();
    EXPECT_TRUE(out.endsWith(" rows can not convert.\n")) << out.toStdString();
}
