#pragma once
// Logon option of a MySQL/MariaDB server: host, port and default database. After a logon it makes
// sure the server accepts large packets, which long texts and blobs need.

#include "logon/UDBLogonOption.h"

class TMysqlDBLogonOption : public TDBLogonOption {
    PD_CLASS(TMysqlDBLogonOption)
public:
    static constexpr int DefaultPort = 3306;
    // max_allowed_packet wanted after a logon: 500 MiB.
    static constexpr qint64 WantedMaxAllowedPacket = 524288000;

    QString Server;
    QString Database;
    QString Port = QStringLiteral("3306");

    bool Validate() override;
    void LoadFromParams(const TStringList& params) override;
    QString GetParamsText() const override;
    void LoadFromConnection(const TUniConnection& connection) override;
    void ApplyToConnection(TUniConnection& connection) const override;
    QString GetDBType() const override { return QStringLiteral("Mysql"); }
    // Through a running tunnel the connection's port is the local one: Port takes the database's.
    void LoadFromConnectionAndTunnel(const TUniConnection& connection, const TSSHConnection& tunnel) override;
    // With UseSSH: "SSH " + Username + "@" + SSHHost + ":" + Port + ":" + Database.
    QString GetConnectionCaption(const TUniConnection& connection) const override;
    void AfterConnect(TUniConnection& connection) override;

    // The server's max_allowed_packet; 0 when it cannot be read.
    static qint64 ReadMaxAllowedPacket(TUniConnection& connection);

protected:
    void ReadRegistryValues(const QString& key) override;
    void WriteRegistryValues(const QString& key) const override;
    void ReadIniValues(const TMyIniFile& ini, const QString& section) override;
    void WriteIniValues(TMyIniFile& ini, const QString& section) const override;

private:
    void RaiseMaxAllowedPacket(TUniConnection& connection) const;
};
