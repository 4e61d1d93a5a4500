#pragma once
// Keeps messages in memory; with MaxSize set, the size is checked on every 1001st append and the
// content cut to "......" plus the most recent MaxSize - 6 characters.

#include "core/ULogAppender.h"

#include <QStringList>

class TMemoryLogAppender : public TLogAppender {
public:
    explicit TMemoryLogAppender(int maxSize = 0) : MaxSize(maxSize) {}
    void Append(const QString& text) override;
    QString GetText() const; // lines joined with CR LF
    void Clear();
    int LineCount() const { return static_cast<int>(FLines.size()); }

    int MaxSize;

private:
    QStringList FLines;
    int FAppendsSinceCheck = 0;
};

// The error memory log of window mode (null when none is open).
TMemoryLogAppender* ErrorMemoryLog();
void SetErrorMemoryLog(TMemoryLogAppender* log);

// When the error memory log holds text, show the error report with the message and clear the log.
void ReportLoggedErrors(const QString& message);
