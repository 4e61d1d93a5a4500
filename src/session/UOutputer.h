#pragma once
// Receives the report lines of a run; writes each as a time-stamped line to the log file when one is
// set.

#include "core/UObject.h"

class TOutputer : public TObject {
    PD_CLASS(TOutputer)
public:
    virtual void Start() = 0;
    virtual void Clear() {}
    // File errors of the log file propagate to the caller.
    virtual void Output(const QString& text);

    void SetLogFile(const QString& logFile) { FLogFile = logFile; }
    const QString& LogFile() const { return FLogFile; }

private:
    QString FLogFile;
};
