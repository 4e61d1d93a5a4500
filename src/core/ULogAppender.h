#pragma once
// Destination of log messages; takes messages whose level reaches Level.

#include <QString>
#include <cstdint>

enum TLogLevel : std::uint8_t { llDebug = 0, llInfo = 1, llWarn = 2, llError = 3, llFatal = 4 };

class TLogAppender {
public:
    virtual ~TLogAppender() = default;
    virtual void Append(const QString& text) = 0;

    std::uint8_t Level = llDebug;
    void SetDebugLevel() { Level = llDebug; }
    void SetInfoLevel() { Level = llInfo; }
    void SetErrorLevel() { Level = llError; }
};
