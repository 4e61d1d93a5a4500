/*
 * Writes an unattended run's output to two C streams under one recursive lock, so report lines,
 * error lines and progress redraws from several workers do not interleave. The progress line is
 * drawn with a carriage return and an erase-to-end-of-line escape, and FProgressShown records that
 * it is on the screen. Line and ErrorLine erase it before writing, while EndProgress keeps it by
 * moving to a new line. FLastDraw limits unforced redraws to one per ProgressIntervalMs, and
 * EndProgress invalidates it so the next progress line draws at once.
 */
#include "app/UCmdLineConsole.h"

#include "session/UConvertStatus.h"

#include <unistd.h>

TCmdLineConsole::TCmdLineConsole(std::FILE* out, std::FILE* err, bool terminal)
    : FOut(out), FErr(err), FTerminal(terminal) {}

std::unique_ptr<TCmdLineConsole> TCmdLineConsole::ForProcess() {
    // Only standard output is tested for a terminal; standard error is written to either way.
    return std::make_unique<TCmdLineConsole>(stdout, stderr, isatty(fileno(stdout)) == 1);
}

void TCmdLineConsole::Write(std::FILE* stream, const QString& text) {
    // Messages of the engine carry CR LF line breaks; a terminal wants LF.
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QByteArray bytes = plain.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

void TCmdLineConsole::ClearProgress() {
    if (!FProgressShown) {
        return;
    }
    // "\r" returns to column 0 and "\033[K" erases to the end of the line, removing the progress
    // text without moving down a line.
    std::fputs("\r\033[K", FOut);
    std::fflush(FOut);
    FProgressShown = false;
}

void TCmdLineConsole::Line(const QString& text) {
    const std::lock_guard<std::recursive_mutex> guard(FLock);
    // Off a terminal, report lines are dropped here.
    if (!FTerminal) {
        return;
    }
    ClearProgress();
    Write(FOut, text);
}

void TCmdLineConsole::ErrorLine(const QString& text) {
    const std::lock_guard<std::recursive_mutex> guard(FLock);
    // Errors are written even off a terminal; the progress line is erased only where one could
    // have been drawn.
    if (FTerminal) {
        ClearProgress();
    }
    Write(FErr, text);
}

void TCmdLineConsole::Progress(int rows, int total, double elapsedMs, bool force) {
    const std::lock_guard<std::recursive_mutex> guard(FLock);
    if (!FTerminal) {
        return;
    }
    // The throttle is checked before the text is formatted, so a skipped redraw costs no
    // formatting; ProgressLine is then forced so it does not check a second time, and the
    // recursive mutex lets it lock again on the same thread.
    if (!force && FLastDraw.isValid() && FLastDraw.elapsed() < ProgressIntervalMs) {
        return;
    }
    ProgressLine(ProgressText(rows, total, elapsedMs), true);
}

void TCmdLineConsole::ProgressLine(const QString& text, bool force) {
    const std::lock_guard<std::recursive_mutex> guard(FLock);
    if (!FTerminal) {
        return;
    }
    if (!force && FLastDraw.isValid() && FLastDraw.elapsed() < ProgressIntervalMs) {
        return;
    }
    // Restarted on each drawn line, so the interval counts from the last draw.
    FLastDraw.start();
    const QByteArray bytes = ("\r" + text + "\033[K").toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), FOut);
    std::fflush(FOut);
    FProgressShown = true;
}

void TCmdLineConsole::EndProgress() {
    const std::lock_guard<std::recursive_mutex> guard(FLock);
    if (FProgressShown) {
        std::fputs("\n", FOut);
        std::fflush(FOut);
        FProgressShown = false;
    }
    FLastDraw.invalidate();
}

QString TCmdLineConsole::RunProgressText(int running, int ended, int total, qint64 rows, double elapsedMs) {
    const double seconds = elapsedMs / 1000.0;
    // Truncated rows per second; for example 1000 rows in 2500 ms gives 400, and zero elapsed time
    // gives 0 instead of dividing by zero.
    const qint64 rate = seconds > 0 ? static_cast<qint64>(static_cast<double>(rows) / seconds) : 0;
    return QStringLiteral("%1 running, %2 of %3 ended  %4 rows  %5 rows/s  Elapsed: %6")
        .arg(running)
        .arg(ended)
        .arg(total)
        .arg(rows)
        .arg(rate)
        .arg(FormatElapsedTime(elapsedMs));
}

QString TCmdLineConsole::ProgressText(int rows, int total, double elapsedMs) {
    QString text = QString::number(rows) + QStringLiteral(" rows");
    if (total > 0) {
        // rows * 100LL is computed in 64 bits to avoid int overflow, and qBound clamps the result
        // to 0..100: 250 of 1000 shows 25 %, and 150 of 100 shows 100 %.
        text += QStringLiteral("  ") + QString::number(qBound(0, rows * 100LL / total, 100LL)) +
                QStringLiteral(" %");
    }
    const double seconds = elapsedMs / 1000.0;
    const qint64 rate = seconds > 0 ? static_cast<qint64>(rows / seconds) : 0;
    return text + QStringLiteral("  ") + QString::number(rate) + QStringLiteral(" rows/s  Elapsed: ") +
           FormatElapsedTime(elapsedMs);
}
