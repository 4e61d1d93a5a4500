#pragma once
// A progress monitor that shows nothing, for runs without a display.

#include "session/UProgressMonitor.h"

class TMockProgressMonitor : public TProgressMonitor {
    PD_CLASS(TMockProgressMonitor)
public:
    void SetTotal(int /*total*/) override {}
    void Progress(int /*n*/) override {}
    void Finish(int /*n*/) override {}
    void Reset() override {}
    void SetError(const QString& /*text*/) override {}
    void SetMessage(const QString& /*text*/) override {}
    void AppendMessage(const QString& /*note*/) override {}
};
