#pragma once

#include "core/UObject.h"

#include <QString>

// Runs an SQL text (one or more statements); true on success, raises with the database's message.
class TSqlExecutor : public TObject {
    PD_CLASS(TSqlExecutor)
public:
    virtual bool Execute(const QString& sqlText) = 0;
};
