#pragma once
// Runs an SQL script text on a database; the command line and the front end use it for script files.

#include "core/UObject.h"

class TSqlExecutor : public TObject {
    PD_CLASS(TSqlExecutor)
public:
    // True when every statement ran; the first failing statement raises its error.
    virtual bool Execute(const QString& sqlText) = 0;
};
