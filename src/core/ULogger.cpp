#include "core/ULogger.h"

#include <algorithm>

void TLogger::AddAppender(TLogAppender* appender) {
    FAppenders.push_back(appender);
}

void TLogger::RemoveAppender(TLogAppender* appender) {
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

void TLogger::Log(std::uint8_t level, const QString& message) {
    for (TLogAppender* appender : FAppenders) {
        if (level >= appender->Level) {
            appender->Append(LevelPrefix(level) + message);
        }
    }
}
