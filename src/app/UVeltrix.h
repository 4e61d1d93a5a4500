#pragma once
// The generic database-to-database conversion application: its session object factory, source dates
// and times as canonical texts, and the window application start.

#include "app/UDBConvertApp.h"

class TVeltrix : public TDBConvertApp {
    PD_CLASS(TVeltrix)
public:
    void RunGUI() override;
    std::unique_ptr<TConvertSessionObjectFactory> CreateSessionObjectFactory() override;
    bool DateTimeAsText() const override { return true; }

protected:
    using TDBConvertApp::TDBConvertApp;
};
