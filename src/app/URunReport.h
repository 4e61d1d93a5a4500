#pragma once
// The machine-readable account of an unattended run: per session and item the names, row counts,
// changed values, times, result and first error, and the run's totals and exit status, written as
// JSON in one step at the end (a reader never sees half a file).

#include "session/UConvertSessionExecutor.h"

#include <QDateTime>
#include <QJsonArray>
#include <QString>
#include <vector>

class TRunReport {
public:
    TRunReport();

    // A session that ran (its items) or could not run (error).
    void AddSession(const QString& file, const std::vector<TConvertSessionExecutor::TItemCounts>& items,
                    bool stopped, const QString& error = QString());
    // Replaces path atomically; false with the reason in error when it cannot be written.
    bool Write(const QString& path, int exitStatus, bool stopped, QString& error) const;
    QByteArray ToJson(int exitStatus, bool stopped) const;

private:
    QDateTime FStarted;
    QJsonArray FSessions;
    int FItems = 0;
    int FSucceeded = 0;
    int FPartly = 0;
    int FFailed = 0;
    qint64 FRead = 0;
    qint64 FWritten = 0;
    qint64 FRefused = 0;
    qint64 FUnread = 0;
    bool FUnreadKnown = true;
};
