/*
 * Delivers each message of a logger, prefixed with a level tag, to those of its borrowed appenders
 * whose level it reaches. One recursive mutex shared by all loggers serializes list changes and
 * delivery; being recursive, it lets an appender log again from inside Append on the same thread.
 * A thread-local divert sends one logger's info-and-above messages from that thread to a callback
 * instead, without taking the lock.
 */
#include "core/ULogger.h"

#include <algorithm>
#include <mutex>

namespace {
// Appenders keep state (memory lines, console progress): the workers of a parallel run log one at a time.
std::recursive_mutex& AppendLock() {
    static std::recursive_mutex lock;
    return lock;
}

struct TDivert {
    const TLogger* Logger = nullptr;
    std::function<void(const QString&)> Sink;
};
thread_local TDivert ThreadDivert;
} // namespace

void TLogger::AddAppender(TLogAppender* appender) {
    std::lock_guard<std::recursive_mutex> guard(AppendLock());
    FAppenders.push_back(appender);
}

void TLogger::RemoveAppender(TLogAppender* appender) {
    std::lock_guard<std::recursive_mutex> guard(AppendLock());
    FAppenders.erase(std::remove(FAppenders.begin(), FAppenders.end(), appender), FAppenders.end());
}

QString TLogger::LevelPrefix(std::uint8_t level) {
    switch (level) {
    case llInfo:
        return QStringLiteral("[info]\t");
    case llWarn:
        return QStringLiteral("[warn]\t");
    case llError:
        return QStringLiteral("[error]\t");
    case llFatal:
        return QStringLiteral("[fatal]\t");
    default:
        return QStringLiteral("[debug]\t");
    }
}

void TLogger::DivertThread(const TLogger* logger, std::function<void(const QString&)> sink) {
    // An empty sink stores a null logger, which is what ends the divert in Log.
    ThreadDivert.Logger = sink ? logger : nullptr;
    ThreadDivert.Sink = std::move(sink);
}

void TLogger::Log(std::uint8_t level, const QString& message) {
    // Debug messages are never diverted and still reach the appenders.
    if (ThreadDivert.Logger == this && level >= llInfo) {
        ThreadDivert.Sink(LevelPrefix(level) + message);
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(AppendLock());
    for (TLogAppender* appender : FAppenders) {
        if (level >= appender->Level) {
            appender->Append(LevelPrefix(level) + message);
        }
    }
}
