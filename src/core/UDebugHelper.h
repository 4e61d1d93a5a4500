#pragma once
// The debug memory log: attached to the "Global" logger at start-up, read by the log viewer.

#include "core/UMemoryLogAppender.h"

constexpr int DebugMemoryLogMaxSize = 524288;

// Creates the debug memory log and attaches it to "Global" (once); returns it.
TMemoryLogAppender* DebugMemoryLog();
