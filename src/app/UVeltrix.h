#pragma once
// The generic database-to-database conversion application: its session object factory, source dates
// and times as canonical texts, and the window application start.

#include "app/UDBConvertApp.h"

#include <functional>

class TVeltrix : public TDBConvertApp {
    PD_CLASS(TVeltrix)
public:
    // Runs the window application until its main form closes. The front end installs it before the
    // application object runs; the engine itself never opens a window.
    using TGUIRunner = std::function<void(TVeltrix& app)>;
    static void SetGUIRunner(TGUIRunner runner);

    void RunGUI() override;
    std::unique_ptr<TConvertSessionObjectFactory> CreateSessionObjectFactory() override;
    bool DateTimeAsText() const override { return true; }

protected:
    using TDBConvertApp::TDBConvertApp;
};
