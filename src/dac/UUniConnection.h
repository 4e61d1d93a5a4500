#pragma once
// A database connection of the data-access layer; the provider named by ProviderName does the work.

#include "core/UObject.h"
#include "core/UStringList.h"
#include "dac/UUniProvider.h"

#include <memory>
#include <vector>

class TUniQuery;

class TUniConnection : public TComponent {
    PD_CLASS(TUniConnection)
public:
    explicit TUniConnection(TComponent* owner = nullptr);
    ~TUniConnection() override;

    QString ProviderName;
    QString Server;
    int Port = 0;
    QString Username;
    QString Password;
    QString Database;
    bool LoginPrompt = false;
    TStringList SpecificOptions; // name=value: "UseUnicode", "Direct", "CharLength", "ConnectMode", ...

    // Takes other's logon settings (not its state), for a second connection to the same place.
    void AssignSettings(const TUniConnection& other);
    // Raises EUniError with the server's code and message; never leaves a half-open connection.
    void Connect();
    void Disconnect();
    bool Connected() const; // false once the provider saw the server go away
    void SetConnected(bool value) { value ? Connect() : Disconnect(); }

    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;
    // See IProviderConnection::AllowsWorkerThread; false when not connected.
    bool AllowsWorkerThread() const { return Connected() && FNative->AllowsWorkerThread(); }
    QString ServerVersion() const;
    void ExecSQL(const QString& sql);
    // See IProviderConnection: statements sent ahead of the outcome of those before them.
    bool AllowsPipelining() const { return Connected() && FNative->AllowsPipelining(); }
    void SendSQL(const QString& sql) { Native()->SendStatement(sql); }
    // See IProviderConnection::Break; the caller makes sure the connection stays open meanwhile.
    bool Break() { return FNative && FNative->Break(); }
    void ReadSQLResult() { Native()->ReadStatementResult(); }

    // The open provider connection; raises EUniError "Connection is not open" when closed.
    IProviderConnection* Native() const;

    // Queries holding a provider statement of this connection; Disconnect makes them drop it first,
    // so no statement outlives the provider connection that made it.
    void AttachQuery(TUniQuery* query);
    void DetachQuery(TUniQuery* query);

private:
    std::unique_ptr<IProviderConnection> FNative;
    std::vector<TUniQuery*> FQueries;
};
