#pragma once
// A named logger: hands each message to the attached appenders whose level it reaches.
// Appenders are borrowed; whoever attached one frees it (and detaches it first).

#include "core/ULogAppender.h"

#include <QString>
#include <functional>
#include <vector>

class TLogger {
public:
    void AddAppender(TLogAppender* appender);
    void RemoveAppender(TLogAppender* appender);
    void Log(std::uint8_t level, const QString& message);
    void Debug(const QString& message) { Log(llDebug, message); }
    void Info(const QString& message) { Log(llInfo, message); }
    void Warn(const QString& message) { Log(llWarn, message); }
    void Error(const QString& message) { Log(llError, message); }

    static QString LevelPrefix(std::uint8_t level);
    // What this thread logs on logger at info level and above goes to sink (as LevelPrefix + message)
    // instead of the appenders, until it is called with an empty sink: a worker of a parallel run keeps
    // its item's lines together with the item's report.
    static void DivertThread(const TLogger* logger, std::function<void(const QString&)> sink);

private:
    std::vector<TLogAppender*> FAppenders;
};
