#include "session/UConvertStatus.h"

#include <QElapsedTimer>
#include <cmath>

void TConvertStatus::Start() {
    ConvertedRows = 0;
    ErrorCount = 0;
    ReadRows = 0;
    UnreadRows = 0;
    Message.clear();
    LastError.clear();
    StartTime = TickCount();
    RaiseStart();
}

void TConvertStatus::Finish() {
    EndTime = TickCount();
    RaiseEnd();
}

void TConvertStatus::FixTotal() {
    if (ConvertedRows != TotalRows && ErrorCount == 0) {
        TotalRows = ConvertedRows;
    }
}

double TConvertStatus::Elapsed() const {
    return TickCount() - StartTime;
}

double TConvertStatus::TickCount() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

QString FormatElapsedTime(double milliseconds) {
    // Rounding the whole duration first keeps the seconds field below 60.
    const long long totalSeconds = milliseconds <= 0 ? 0 : std::llround(milliseconds / 1000.0);
    const long long hours = totalSeconds / 3600;
    const long long minutes = (totalSeconds % 3600) / 60;
    const long long seconds = totalSeconds % 60;
    return QString::asprintf("%.2lld:%.2lld:%.2lld", hours, minutes, seconds);
}
