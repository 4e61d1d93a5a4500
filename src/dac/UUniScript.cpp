/*
 * Runs a script one statement at a time. Statements splits SQL by the connection provider's rules.
 * Execute walks the pieces and passes each outcome to AfterExecute or OnError. RunStatement sends
 * every statement but the last through a throwaway provider statement, and the last one through
 * DataSet when one is set.
 */
#include "dac/UUniScript.h"

#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"

QStringList TUniScript::Statements() const {
    if (Connection == nullptr) {
        throw EUniError(0, QStringLiteral("Connection is not set"));
    }
    return Connection->Native()->SplitScript(SQL);
}

void TUniScript::Execute() {
    const QStringList statements = Statements();
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const QString& statement = statements[i];
        try {
            const qint64 rows = RunStatement(statement, i == statements.size() - 1);
            if (AfterExecute) {
                AfterExecute(statement, rows);
            }
        } catch (const EUniError& error) {
            // Unless the handler changes it, the error is rethrown; eaContinue falls through to
            // the next statement.
            TErrorAction action = eaFail;
            if (OnError) {
                OnError(error, statement, action);
            }
            if (action == eaFail) {
                throw;
            }
            if (action == eaAbort) {
                return;
            }
        }
    }
}

qint64 TUniScript::RunStatement(const QString& statement, bool last) {
    if (last && DataSet != nullptr) {
        if (DataSet->Connection == nullptr) {
            DataSet->Connection = Connection;
        }
        DataSet->SetSQL(statement);
        DataSet->Execute();
        // An active DataSet means the statement returned rows, which counts as 0 affected.
        return DataSet->Active() ? 0 : DataSet->RowsAffected();
    }
    std::unique_ptr<IProviderStatement> native = Connection->Native()->CreateStatement();
    native->Prepare(statement, {});
    native->Execute({}, 1, 0, 1);
    const bool query = !native->Fields().empty();
    native->CloseCursor();
    return query ? 0 : native->RowsAffected();
}
