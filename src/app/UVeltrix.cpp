#include "app/UVeltrix.h"

#include "app/UUsage.h"
#include "session/UVeltrixSessionObjectFactory.h"

#include <cstdio>

namespace {
TVeltrix::TGUIRunner& GUIRunner() {
    static TVeltrix::TGUIRunner runner;
    return runner;
}
} // namespace

void TVeltrix::SetGUIRunner(TGUIRunner runner) {
    GUIRunner() = std::move(runner);
}

void TVeltrix::RunGUI() {
    if (GUIRunner()) {
        GUIRunner()(*this);
        return;
    }
    // Without a front end (a build or test that links the engine alone) say so instead of pretending.
    std::fprintf(stderr, "%s", qPrintable(WindowModeUnavailableMessage()));
    SetExitCode(2);
}

std::unique_ptr<TConvertSessionObjectFactory> TVeltrix::CreateSessionObjectFactory() {
    return std::make_unique<TVeltrixSessionObjectFactory>();
}
