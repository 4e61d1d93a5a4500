#pragma once
// Script executor over a connection of the data-access layer: statements run in order and the
// first failing one stops the script with the server's message (those before it stay executed).

#include "logon/USqlExecutor.h"

#include <memory>

class TUniConnection;
class TUniScript;

class TUniSqlExecutor : public TSqlExecutor {
    PD_CLASS(TUniSqlExecutor)
public:
    TUniSqlExecutor();
    ~TUniSqlExecutor() override;

    void SetConnection(TUniConnection* connection) { FConnection = connection; }
    TUniConnection* GetConnection() const { return FConnection; }
    bool Execute(const QString& sqlText) override;

private:
    std::unique_ptr<TUniScript> FScript;
    TUniConnection* FConnection = nullptr; // borrowed
    bool FSuccess = false;
};
