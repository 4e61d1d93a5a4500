#pragma once
// The logon of one database end: owns its connection, logon option, provider component and (in
// window mode) logon dialog, and opens the connection for the command line and the session runner.

#include "core/UObject.h"

#include <memory>

class TComponent;
class TDBLogonDialog;
class TDBLogonOption;
class TSSHConnection;
class TStringList;
class TUniConnection;

// Opens a connection as a logon dialog does: the option goes into the connection and the tunnel, the
// tunnel opens when the option asks for SSH (the connection then goes through its local port), and
// the connection connects. An open connection is closed first. Errors are raised unchanged.
// withoutDatabase connects to no database (for listing them).
void OpenLogonConnection(const TDBLogonOption& option, TUniConnection& connection, TSSHConnection& tunnel,
                         bool withoutDatabase = false);

class TDBLogon : public TObject {
    PD_CLASS(TDBLogon)
public:
    explicit TDBLogon(const QString& dbType);
    ~TDBLogon() override;

    const QString& DBType() const { return FDBType; }
    // The dialog bound to this logon's connection and option; created on first use, so runs
    // without a display never build one.
    TDBLogonDialog* GetLogonForm();
    TDBLogonOption* GetLogonOption() const { return FLogonOption.get(); }
    TUniConnection* GetConnection() const { return FConnection.get(); }
    TSSHConnection* GetSSHConnection() const { return FSSHConnection.get(); }

    // Each answers whether the connection is open; failures raise with the road named:
    // "Can not via ini login database " / "Can not via cmd login database " + database + ". " + message,
    // the database being an Oracle connection's alias, SID or connect text.
    bool LogonFromIni(const QString& fileName, const QString& section);
    // Begins the SSH logon of the tunnel that LogonFromIni with the same section will use, so that
    // another logon can run while the SSH server answers; LogonFromIni finishes it and raises its
    // errors as its own. True when one was begun (the section asks for SSH and the tunnel never asks
    // the user); settings it cannot read begin nothing and are reported by LogonFromIni.
    bool StartTunnelFromIni(const QString& fileName, const QString& section);
    bool LogonFromParams(const TStringList& params);
    // Tests the connection with the dialect's test statement and reopens it when it is lost;
    // a failure to reopen is shown, not raised.
    bool CheckConnection();
    void Disconnect();
    // Only a MySQL connection takes a schema as its database.
    void SetDatabase(const QString& name);
    QString GetConnectionCaption() const;

private:
    void Connect(const QString& failurePrefix);
    void OpenTunnel(const QString& failurePrefix);
    // The database a failed logon names: the connection's Database, else its server text.
    QString DatabaseName() const;
    // Why the tunnel could not forward the connection, for a failed connect; empty when it could.
    QString TunnelNote() const;
    // The dialect's statement for testing a connection; empty when it has none.
    QString TestConnectionSql() const;
    bool IsAlive() const;

    QString FDBType;
    // Destroyed in reverse order: dialog, option, tunnel, provider component, connection.
    std::unique_ptr<TUniConnection> FConnection;
    std::unique_ptr<TComponent> FProvider;
    std::unique_ptr<TSSHConnection> FSSHConnection;
    std::unique_ptr<TDBLogonOption> FLogonOption;
    std::unique_ptr<TDBLogonDialog> FLogonForm;
};
