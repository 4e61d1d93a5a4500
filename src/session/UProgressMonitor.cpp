/*
 * Computes the refresh step and the progress and percent texts from counts and elapsed time.
 */
#include "session/UProgressMonitor.h"

#include "session/UConvertStatus.h"

void TProgressMonitor::StartNow() {
    FStartTime = TConvertStatus::TickCount();
}

int TProgressMonitor::CalcRefreshStep(int totalRows) {
    if (totalRows < 100) {
        return 1;
    }
    if (totalRows <= 10000) {
        // Rounds up: 150 rows give a step of 2, and 10000 rows give 100.
        return (totalRows + 99) / 100;
    }
    return 100;
}

QString TProgressMonitor::ProgressText(int n, int total, double elapsedMilliseconds) const {
    const QString totalText = total <= 0 ? QStringLiteral("> ") + QString::number(n) : QString::number(total);
    double remaining = 0;
    if (n != 0 && total > 0) {
        // Scales the elapsed time by the share not yet done. For example, 25 of 100 after 30000 ms
        // leaves 90000 ms.
        remaining = elapsedMilliseconds / (static_cast<double>(n) / total) - elapsedMilliseconds;
    }
    return QString::number(n) + QLatin1Char(' ') + FUnitWord + QStringLiteral(" / ") + totalText +
           QLatin1Char(' ') + FUnitWord + QStringLiteral("    Elapsed: ") +
           FormatElapsedTime(elapsedMilliseconds) + QStringLiteral("    Remaining: ") +
           FormatElapsedTime(remaining);
}

QString TProgressMonitor::PercentText(int n, int total) {
    if (total <= 0) {
        return {};
    }
    // %.0f rounds the percentage, so 1 of 3 gives "33 %".
    return QString::asprintf("%.0f %%", static_cast<double>(n) * 100.0 / total);
}
