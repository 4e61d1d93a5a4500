#pragma once
// Runs a session and reports through an outputer; both are borrowed.

#include "core/UObject.h"

class TConvertSession;
class TOutputer;

class TSessionExecutor : public TObject {
    PD_CLASS(TSessionExecutor)
public:
    virtual void SetSession(TConvertSession* session) { FSession = session; }
    // True when the run reached its end (failed items do not make it false).
    virtual bool Execute() = 0;
    virtual void Stop() = 0;

    void SetOutputer(TOutputer* outputer) { FOutputer = outputer; }
    TConvertSession* Session() const { return FSession; }
    TOutputer* Outputer() const { return FOutputer; }

private:
    TConvertSession* FSession = nullptr;
    TOutputer* FOutputer = nullptr;
};
