/*
 * Runs SQL text through one script object kept for the executor's lifetime, on a connection
 * borrowed through SetConnection.
 */
#include "logon/UUniSqlExecutor.h"

#include "core/ULog.h"
#include "dac/UUniConnection.h"
#include "dac/UUniScript.h"

// Marks the failure and throws a new error with the same code and message, so the script stops at
// that statement and the exception reaches Execute's caller.
TUniSqlExecutor::TUniSqlExecutor() : FScript(std::make_unique<TUniScript>()) {
    FScript->OnError = [this](const EUniError& error, const QString& /*statement*/,
                              TErrorAction& /*action*/) {
        FSuccess = false;
        throw EUniError(error.ErrorCode(), error.Message());
    };
}

TUniSqlExecutor::~TUniSqlExecutor() = default;

// The connection is assigned on each call, so a later SetConnection takes effect on the next
// Execute.
bool TUniSqlExecutor::Execute(const QString& sqlText) {
    TLog::GetGlobalLogger()->Debug(sqlText);
    FSuccess = true;
    FScript->Connection = FConnection;
    FScript->SQL = sqlText;
    FScript->Execute();
    // A file database sees the changes only after reopening.
    if (FConnection != nullptr &&
        FConnection->ProviderName.compare(QLatin1String("DBF"), Qt::CaseInsensitive) == 0) {
        FConnection->Disconnect();
        FConnection->Connect();
    }
    return FSuccess;
}
