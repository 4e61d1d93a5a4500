#pragma once
// Whether the process runs its windows rather than a command line. The application installs the
// answer; the engine only asks, and with nothing installed (no application object) the answer is no.

#include <functional>

namespace WindowMode {
bool IsActive();
// An empty query uninstalls.
void SetQuery(std::function<bool()> query);
} // namespace WindowMode
