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
    const QByteArray line =
        (QLatin1Char('[') + LogTimeStamp() + QStringLiteral("] ") + text + QStringLiteral("\r\n")).toUtf8();
    std::lock_guard<std::mutex> guard(LogFileLock());
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        throw EInOutError(QStringLiteral("Cannot write log file \"") + fileName + QStringLiteral("\": ") +
                          file.errorString());
    }
    if (file.write(line) != line.size()) {
        throw EInOutError(QStringLiteral("Cannot write log file \"") + fileName + QStringLiteral("\": ") +
                          file.errorString());
    }
}
