#pragma once
// Logon option of a database end: the parts every database shares (user, Unicode use, the tunnel
// switch) and the contract between an option and a connection of the data-access layer.

#include "logon/ULogonOption.h"
#include "logon/USSHConnectionOption.h"

class TSSHConnection;
class TUniConnection;

class TDBLogonOption : public TLogonOption {
    PD_CLASS(TDBLogonOption)
public:
    QString UseUnicode = QStringLiteral("True"); // "True"/"False", compared without case
    bool UseSSH = false;
    TSSHConnectionOption SSHOption; // stored only when UseSSH
    QString Username;

    // "Software\Corvalen\" + registry word of the type + "List".
    QString GetRegistryKey() const override;
    QString GetLogonTypeName() const override { return GetDBType(); }
    QString GetDescription() const override;

    virtual void LoadFromConnection(const TUniConnection& connection) = 0;
    virtual void ApplyToConnection(TUniConnection& connection) const = 0;
    virtual QString GetDBType() const = 0;
    // UseSSH from whether the tunnel forwards, the SSH fields from the tunnel, then LoadFromConnection.
    virtual void LoadFromConnectionAndTunnel(const TUniConnection& connection, const TSSHConnection& tunnel);
    // The SSH fields into the tunnel, then ApplyToConnection.
    virtual void ApplyToConnectionAndTunnel(TUniConnection& connection, TSSHConnection& tunnel) const;
    // Called once when the logon that owns the connection is built.
    virtual void AttachConnection(TUniConnection& connection);
    // Called after a logon from INI or parameters has connected.
    virtual void AfterConnect(TUniConnection& connection);
    // Names the registry entry of a connection: user@server:port:database, empty parts left out.
    virtual QString GetConnectionCaption(const TUniConnection& connection) const;

    bool IsUnicode() const { return UseUnicode.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }
    static QString UnicodeText(bool value) {
        return value ? QStringLiteral("True") : QStringLiteral("False");
    }

protected:
    void ReadRegistryValues(const QString& key) override;
    void WriteRegistryValues(const QString& key) const override;
    void ReadIniValues(const TMyIniFile& ini, const QString& section) override;
    void WriteIniValues(TMyIniFile& ini, const QString& section) const override;
};
