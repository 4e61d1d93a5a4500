/*
 * Holds one installed callback in a function-local static; IsActive answers false while none is
 * installed.
 */
#include "core/UWindowMode.h"

#include <utility>

namespace {
std::function<bool()>& Query() {
    static std::function<bool()> query;
    return query;
}
} // namespace

namespace WindowMode {
bool IsActive() {
    return Query() && Query()();
}
void SetQuery(std::function<bool()> query) {
    Query() = std::move(query);
}
} // namespace WindowMode
