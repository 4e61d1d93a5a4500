#pragma once
// What an unattended run shows on the screen. On a terminal the report lines and a progress line
// (refreshed a few times a second) go to standard output; errors always go to standard error, so
// cron mails and shell scripts see them. Elsewhere standard output stays silent; the log file is the
// full report either way.

#include <QElapsedTimer>
#include <QString>
#include <cstdio>
#include <memory>
#include <mutex>

class TCmdLineConsole {
public:
    static constexpr int ProgressIntervalMs = 250;

    TCmdLineConsole(std::FILE* out, std::FILE* err, bool terminal);
    // The process's own streams; a terminal when standard output is one.
    static std::unique_ptr<TCmdLineConsole> ForProcess();

    bool IsTerminal() const { return FTerminal; }
    // A report line (terminal only).
    void Line(const QString& text);
    // An error line on standard error (always).
    void ErrorLine(const QString& text);
    // Redraws the progress line (terminal only) unless it was drawn less than ProgressIntervalMs ago.
    void Progress(int rows, int total, double elapsedMs, bool force = false);
    // The same for a progress line of the caller's text.
    void ProgressLine(const QString& text, bool force = false);
    // Leaves the progress line on the screen and moves below it.
    void EndProgress();

    // "<rows> rows  <p> %  <r> rows/s  Elapsed: hh:mm:ss"; the percent only with a known total.
    static QString ProgressText(int rows, int total, double elapsedMs);
    // Items on several workers: "<n> running, <e> of <t> ended  <rows> rows  <r> rows/s  Elapsed: hh:mm:ss".
    static QString RunProgressText(int running, int ended, int total, qint64 rows, double elapsedMs);

private:
    void ClearProgress();
    static void Write(std::FILE* stream, const QString& text);

    std::FILE* FOut;
    std::FILE* FErr;
    bool FTerminal;
    bool FProgressShown = false;
    // Workers of a parallel run log errors while the run draws its progress line.
    std::recursive_mutex FLock;
    QElapsedTimer FLastDraw;
};
