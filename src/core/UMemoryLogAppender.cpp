/*
 * Keeps time-stamped lines in memory, trimmed when MaxSize is set, plus the process-wide error log
 * that ReportLoggedErrors shows and clears.
 */
#include "core/UMemoryLogAppender.h"

#include "core/UErrorReport.h"
#include "core/ULogUtil.h"

namespace {
TMemoryLogAppender* GErrorMemoryLog = nullptr;
} // namespace

void TMemoryLogAppender::Append(const QString& text) {
    FLines.append(LogTimeStamp() + QLatin1Char('\t') + text);
    if (MaxSize == 0) {
        return;
    }
    // The join is costly, so it runs once per 1001 appends, and the text may exceed MaxSize
    // between checks.
    if (FAppendsSinceCheck > 999) {
        FAppendsSinceCheck = 0;
        const QString joined = FLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        if (joined.size() > MaxSize) {
            // Example: MaxSize 10 keeps "......" plus the last 4 characters of the joined text;
            // the cut can split a line, and the marker then leads the first kept fragment.
            const QString kept = QStringLiteral("......") + joined.right(MaxSize - 6);
            FLines = kept.split(QStringLiteral("\r\n"));
            if (!FLines.isEmpty() && FLines.last().isEmpty()) {
                FLines.removeLast();
            }
        }
    } else {
        ++FAppendsSinceCheck;
    }
}

QString TMemoryLogAppender::GetText() const {
    return FLines.join(QStringLiteral("\r\n"));
}

void TMemoryLogAppender::Clear() {
    FLines.clear();
    FAppendsSinceCheck = 0;
}

TMemoryLogAppender* ErrorMemoryLog() {
    return GErrorMemoryLog;
}

void SetErrorMemoryLog(TMemoryLogAppender* log) {
    GErrorMemoryLog = log;
}

void ReportLoggedErrors(const QString& message) {
    if (GErrorMemoryLog == nullptr || GErrorMemoryLog->LineCount() == 0) {
        return;
    }
    ShowErrorReport(message, GErrorMemoryLog->GetText());
    GErrorMemoryLog->Clear();
}
