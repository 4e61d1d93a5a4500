#pragma once
// An outputer that also follows the row converter's status events (start, end, error, message,
// progress) of each item.

#include "session/UOutputer.h"

class TConvertStatus;

class TConvertOutputer : public TOutputer {
    PD_CLASS(TConvertOutputer)
public:
    // The status is borrowed from the row converter.
    void SetStatus(TConvertStatus* status) { FStatus = status; }
    TConvertStatus* Status() const { return FStatus; }
    // Connects the status events to the five operations below.
    void Start() override;

    virtual void OnError(TConvertStatus& status) = 0;
    virtual void OnMessage(TConvertStatus& status) = 0;
    virtual void OnStart(TConvertStatus& status) = 0;
    virtual void OnEnd(TConvertStatus& status) = 0;
    virtual void OnProgress(TConvertStatus& status) = 0;

private:
    TConvertStatus* FStatus = nullptr;
};
