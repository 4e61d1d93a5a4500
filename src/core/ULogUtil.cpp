/*
 * Appends time-stamped log lines to files, opening and closing the file for each line under one
 * process-wide mutex so writes from different threads do not interleave.
 */
#include "core/ULogUtil.h"

#include "core/UException.h"

#include <QDateTime>
#include <QFile>
#include <mutex>

namespace {
std::mutex& LogFileLock() {
    static std::mutex lock;
    return lock;
}
} // namespace

QString LogTimeStamp() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss:zzz"));
}

void AppendLogLine(const QString& fileName, const QString& text) {
    if (fileName.isEmpty()) {
        return;
    }
    // The line is formatted before the lock is taken, so waiting writers are held only for the
    // file work.
    const QByteArray line =
        (QLatin1Char('[') + LogTimeStamp() + QStringLiteral("] ") + text + QStringLiteral("\r\n")).toUtf8();
    std::lock_guard<std::mutex> guard(LogFileLock());
    QFile file(fileName);
    // Opening for append creates a missing file; a failure raises EInOutError with Qt's error
    // text.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        throw EInOutError(QStringLiteral("Cannot write log file \"") + fileName + QStringLiteral("\": ") +
                          file.errorString());
    }
    // The write only fills QFile's buffer: a full disk shows at the flush, a failing close after it.
    bool written = file.write(line) == line.size() && file.flush();
    file.close();
    written = written && file.error() == QFileDevice::NoError;
    if (!written) {
        throw EInOutError(QStringLiteral("Cannot write log file \"") + fileName + QStringLiteral("\": ") +
                          file.errorString());
    }
}
