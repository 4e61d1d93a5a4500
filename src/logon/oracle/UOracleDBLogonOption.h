#pragma once
// Logon option of an Oracle server: either a TNS alias through the installed client ("OCI Connect")
// or host, port and SID/service joined into one server text ("TCP/IP Connect", direct mode).

#include "logon/UDBLogonOption.h"

class TOracleDBLogonOption : public TDBLogonOption {
    PD_CLASS(TOracleDBLogonOption)
public:
    static inline const QString OciConnect = QStringLiteral("OCI Connect");
    static inline const QString TcpConnect = QStringLiteral("TCP/IP Connect");

    QString Protocol;
    QString Server;
    QString Port = QStringLiteral("1521");
    QString Database;                        // TNS alias (OCI) or SID/service name (TCP/IP)
    QString Mode = QStringLiteral("normal"); // "normal", "sysdba", "sysoper"; compared lower-cased

    bool Validate() override;
    void LoadFromParams(const TStringList& params) override;
    QString GetParamsText() const override;
    void LoadFromConnection(const TUniConnection& connection) override;
    void ApplyToConnection(TUniConnection& connection) const override;
    QString GetDBType() const override { return QStringLiteral("Oracle"); }

    // Server + ":" + Port + ":" + Database, or the alias alone for "OCI Connect".
    QString GetComposedServer() const;
    // The server text a connection gets: Database itself when it is a complete connect text or no
    // host is set, else the composed server.
    QString GetConnectionServer() const;
    // host:port:name, host:port/service (Easy Connect) or a "(DESCRIPTION=...)" descriptor.
    static bool IsCompleteConnectText(const QString& text);
    static QString ModeToConnectMode(const QString& mode);
    static QString ConnectModeToMode(const QString& connectMode);

protected:
    void ReadRegistryValues(const QString& key) override;
    void WriteRegistryValues(const QString& key) const override;
    void ReadIniValues(const TMyIniFile& ini, const QString& section) override;
    void WriteIniValues(TMyIniFile& ini, const QString& section) const override;
};
