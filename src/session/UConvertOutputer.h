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

    // A run of items on several workers: how many items run now, how many ended of how many, and the
    // rows written so far by all of them. Shown instead of the items' own progress; nothing by default.
    virtual void OnRunProgress(int running, int ended, int total, qint64 rows, double elapsedMs);

private:
    TConvertStatus* FStatus = nullptr;
};
