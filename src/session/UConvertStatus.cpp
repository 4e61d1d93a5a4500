/*
 * Implements the status lifecycle: Start clears counts and texts and stamps the start time, Finish
 * stamps the end time, and Elapsed, CountsText and FormatElapsedTime turn the record into report
 * values.
 */
#include "session/UConvertStatus.h"

#include <QElapsedTimer>
#include <cmath>

void TConvertStatus::ResetCounts() {
    ConvertedRows = 0;
    ErrorCount = 0;
    ReadRows = 0;
    // CountsText shows -1 as "unknown" rather than as zero unread rows.
    UnreadRows = -1;
    Accounted = false;
    FirstError.clear();
    ValueChanges.clear();
}

void TConvertStatus::Start() {
    ResetCounts();
    Message.clear();
    LastError.clear();
    StartTime = TickCount();
    // With EndTime at 0, Elapsed measures against the live clock until Finish sets it.
    EndTime = 0;
    RaiseStart();
}

void TConvertStatus::Finish() {
    EndTime = TickCount();
    RaiseEnd();
}

void TConvertStatus::FixTotal() {
    // Example: TotalRows -1 (unknown), 120 rows converted, no errors: the total becomes 120. With
    // any error, the announced total stays.
    if (ConvertedRows != TotalRows && ErrorCount == 0) {
        TotalRows = ConvertedRows;
    }
}

double TConvertStatus::Elapsed() const {
    // A finished item keeps its duration: its report may be written later (parallel runs).
    return (EndTime > StartTime ? EndTime : TickCount()) - StartTime;
}

double TConvertStatus::TickCount() {
    // The timer starts once, on first use, so every tick counts from that first call; nanoseconds
    // divide into fractional milliseconds.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

QString CountsText(const TConvertStatus& status) {
    return QStringLiteral("Rows read: %1, written: %2, refused: %3, not converted: %4")
        .arg(status.ReadRows)
        .arg(status.ConvertedRows)
        .arg(status.ErrorCount)
        .arg(status.UnreadRows < 0 ? QStringLiteral("unknown") : QString::number(status.UnreadRows));
}

QString FormatElapsedTime(double milliseconds) {
    // Rounding the whole duration first keeps the seconds field below 60.
    const long long totalSeconds = milliseconds <= 0 ? 0 : std::llround(milliseconds / 1000.0);
    // Example: 3,725,400 ms rounds to 3725 s and gives 01:02:05. A zero or negative duration gives
    // 00:00:00.
    const long long hours = totalSeconds / 3600;
    const long long minutes = (totalSeconds % 3600) / 60;
    const long long seconds = totalSeconds % 60;
    return QString::asprintf("%.2lld:%.2lld:%.2lld", hours, minutes, seconds);
}
