/*
 * Builds, on the first call only, a debug-level memory appender capped at DebugMemoryLogMaxSize
 * and attaches it to the global logger.
 */
#include "core/UDebugHelper.h"

#include "core/ULog.h"

#include <memory>

TMemoryLogAppender* DebugMemoryLog() {
    static std::unique_ptr<TMemoryLogAppender> log = [] {
        auto created = std::make_unique<TMemoryLogAppender>(DebugMemoryLogMaxSize);
        created->SetDebugLevel();
        TLog::GetGlobalLogger()->AddAppender(created.get());
        return created;
    }();
    return log.get();
}
