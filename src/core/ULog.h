#pragma once
// Process-wide registry of named loggers ("Global", "cmdline", ...), names compared without case.

#include "core/ULogger.h"

class TLog {
public:
    static TLogger* GetLogger(const QString& name);
    static TLogger* GetGlobalLogger() { return GetLogger(QStringLiteral("Global")); }
};
