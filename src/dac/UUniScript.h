#pragma once
// Runs a script statement by statement (split by the provider's rules). The last statement runs in
// DataSet when one is set, so a final SELECT leaves its rows there.

#include "core/UObject.h"
#include "dac/UUniError.h"

#include <functional>

class TUniConnection;
class TUniQuery;

enum TErrorAction { eaAbort, eaFail, eaContinue };

class TUniScript : public TComponent {
    PD_CLASS(TUniScript)
public:
    explicit TUniScript(TComponent* owner = nullptr) : TComponent(owner) {}

    TUniConnection* Connection = nullptr;
    TUniQuery* DataSet = nullptr;
    QString SQL;
    // Called for a failing statement; action starts as eaFail (raise the error). An exception
    // thrown by the handler propagates instead.
    std::function<void(const EUniError& error, const QString& statement, TErrorAction& action)> OnError;
    // Called after each statement that succeeded, with the rows it affected (0 for a query).
    std::function<void(const QString& statement, qint64 rowsAffected)> AfterExecute;

    // eaFail (the default) raises the error, eaContinue goes on with the next statement, eaAbort stops
    // without an error.
    void Execute();
    QStringList Statements() const; // the split script

private:
    qint64 RunStatement(const QString& statement, bool last);
};
