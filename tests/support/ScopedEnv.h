#pragma once
// Environment variables changed for one test and put back afterwards, also when the test fails
// half-way: a variable that was unset before is unset again, not left empty.

#include <QByteArray>
#include <QtGlobal>
#include <optional>
#include <utility>
#include <vector>

class TScopedEnv {
public:
    TScopedEnv() = default;
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

    // A null value unsets the variable.
    void Set(const char* name, const QByteArray& value) {
        FSaved.emplace_back(name,
                            qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }

    ~TScopedEnv() {
        for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it) {
            it->second ? qputenv(it->first, *it->second) : qunsetenv(it->first);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<QByteArray>>> FSaved;
};
