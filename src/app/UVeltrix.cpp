#include "app/UVeltrix.h"

#include "app/UUsage.h"
#include "session/UVeltrixSessionObjectFactory.h"

#include <cstdio>

void TVeltrix::RunGUI() {
    // The window application is not part of this build: say so instead of pretending to start.
    std::fprintf(stderr, "%s", qPrintable(WindowModeUnavailableMessage()));
    SetExitCode(2);
}

std::unique_ptr<TConvertSessionObjectFactory> TVeltrix::CreateSessionObjectFactory() {
    return std::make_unique<TVeltrixSessionObjectFactory>();
}
