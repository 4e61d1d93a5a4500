/*
 * Keeps each requested logger for the process lifetime in one mutex-guarded list, scanned linearly
 * without case; an unknown name adds a logger.
 */
#include "core/ULog.h"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {
std::vector<std::pair<QString, std::unique_ptr<TLogger>>>& Registry() {
    static std::vector<std::pair<QString, std::unique_ptr<TLogger>>> registry;
    return registry;
}
} // namespace

TLogger* TLog::GetLogger(const QString& name) {
    static std::mutex lock;
    const std::lock_guard<std::mutex> guard(lock);
    auto& registry = Registry();
    for (auto& entry : registry) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            return entry.second.get();
        }
    }
    // Loggers live on the heap, so returned pointers stay valid as the list grows.
    registry.emplace_back(name, std::make_unique<TLogger>());
    return registry.back().second.get();
}
