#include "logon/UDBLogon.h"

#include "core/UDBTypeUtil.h"
#include "core/URttiUtil.h"
#include "core/UStringList.h"
#include "dac/UUniConnection.h"
#include "dac/UUniError.h"
#include "dac/UUniQuery.h"
#include "logon/UDBLogonDialog.h"
#include "logon/UDBLogonOption.h"
#include "logon/UDBObjectFactory.h"
#include "logon/USSHConnection.h"
#include "model/UDBHelper.h"

namespace {
const QString IniPrefix = QStringLiteral("Can not via ini login database ");
const QString CmdPrefix = QStringLiteral("Can not via cmd login database ");

// Re-raises the current failure with the road's prefix, keeping a database error's code.
[[noreturn]] void RaisePrefixed(const QString& prefix, const std::exception& e, const QString& suffix = {}) {
    if (const auto* dbError = dynamic_cast<const EUniError*>(&e)) {
        throw EUniError(dbError->ErrorCode(), prefix + dbError->Message() + suffix);
    }
    throw Exception(prefix + ExceptionMessage(e) + suffix);
}
} // namespace

void OpenLogonConnection(const TDBLogonOption& option, TUniConnection& connection, TSSHConnection& tunnel,
                         bool withoutDatabase) {
    connection.Disconnect();
    option.ApplyToConnectionAndTunnel(connection, tunnel);
    if (withoutDatabase) {
        connection.Database.clear();
    }
    if (option.UseSSH) {
        tunnel.DestPort = connection.Port;
        tunnel.Connect();
        connection.Server = QStringLiteral("127.0.0.1");
        connection.Port = tunnel.LocalPort;
    } else {
        tunnel.Disconnect();
    }
    connection.Connect();
}

TDBLogon::TDBLogon(const QString& dbType) : FDBType(dbType) {
    FProvider = TRttiUtil::CreateComponent(UniProviderClassName(dbType), nullptr);
    FConnection = TDBObjectFactory::CreateConnection(dbType);
    FSSHConnection = std::make_unique<TSSHConnection>();
    FLogonOption = TDBObjectFactory::CreateLogonOption(dbType);
    FLogonOption->AttachConnection(*FConnection);
}

namespace {
// What a logon's connect uses, freed in the logon's order: option, tunnel, provider, connection.
struct TLogonParts {
    std::unique_ptr<TDBLogonOption> Option;
    std::unique_ptr<TSSHConnection> Tunnel; // disconnects first
    std::unique_ptr<TComponent> Provider;
    std::unique_ptr<TUniConnection> Connection;
    void Free() {
        Option.reset();
        CloseConnection();
        Tunnel.reset();
        Provider.reset();
        Connection.reset();
    }
    // While the tunnel still forwards: the database then sees the session end, not break off.
    void CloseConnection() const {
        try {
            if (Connection) {
                Connection->Disconnect();
            }
        } catch (const std::exception&) {
            // Nothing to tell at this point; the connection is freed below anyway.
        }
    }
};
} // namespace

TDBLogon::~TDBLogon() {
    auto parts = std::make_shared<TLogonParts>();
    parts->Option = std::move(FLogonOption);
    parts->Tunnel = std::move(FSSHConnection);
    parts->Provider = std::move(FProvider);
    parts->Connection = std::move(FConnection);
    // A connect still running keeps its parts until it ends: quitting never waits for a server.
    if (FLogonForm && FLogonForm->HandOver([parts] { parts->Free(); })) {
        FLogonForm.reset();
        return;
    }
    FLogonForm.reset();
    parts->Free();
}

TDBLogonDialog* TDBLogon::GetLogonForm() {
    if (!FLogonForm) {
        FLogonForm = TDBObjectFactory::CreateLogonForm(FDBType);
        FLogonForm->SetSSHConnection(GetSSHConnection());
        FLogonForm->SetDBLogonOption(FLogonOption.get());
    }
    FLogonForm->SetConnection(FConnection.get());
    return FLogonForm.get();
}

bool TDBLogon::LogonFromIni(const QString& fileName, const QString& section) {
    FLogonOption->LoadFromIni(fileName, section);
    FLogonOption->ApplyToConnectionAndTunnel(*FConnection, *FSSHConnection);
    if (FLogonOption->UseSSH) {
        OpenTunnel(IniPrefix);
    } else {
        FSSHConnection->Disconnect(); // one left from an earlier logon has no use now
    }
    Connect(IniPrefix);
    return FConnection->Connected();
}

bool TDBLogon::StartTunnelFromIni(const QString& fileName, const QString& section) {
    try {
        FLogonOption->LoadFromIni(fileName, section);
        FLogonOption->ApplyToConnectionAndTunnel(*FConnection, *FSSHConnection);
    } catch (const std::exception&) {
        return false;
    }
    if (!FLogonOption->UseSSH) {
        return false;
    }
    FSSHConnection->DestPort = FConnection->Port;
    return FSSHConnection->StartConnect();
}

bool TDBLogon::LogonFromParams(const TStringList& params) {
    FLogonOption->LoadFromParams(params);
    FLogonOption->ApplyToConnectionAndTunnel(*FConnection, *FSSHConnection);
    Connect(CmdPrefix);
    return FConnection->Connected();
}

void TDBLogon::OpenTunnel(const QString& failurePrefix) {
    FSSHConnection->DestPort = FConnection->Port;
    try {
        FSSHConnection->Connect();
    } catch (const std::exception& e) {
        RaisePrefixed(failurePrefix + DatabaseName() + QStringLiteral(". At SSH connect: "), e);
    }
    FConnection->Server = QStringLiteral("127.0.0.1");
    FConnection->Port = FSSHConnection->LocalPort;
}

void TDBLogon::Connect(const QString& failurePrefix) {
    // The settings were just applied: a connection still open from an earlier logon is closed first.
    try {
        FConnection->Disconnect();
        FConnection->Connect();
        // Part of the logon: a reconnect that fails here must not leave a logon that looks successful.
        FLogonOption->AfterConnect(*FConnection);
    } catch (const std::exception& e) {
        RaisePrefixed(failurePrefix + DatabaseName() + QStringLiteral(". "), e, TunnelNote());
    }
}

QString TDBLogon::DatabaseName() const {
    // An Oracle connection names its database (alias, SID or service) in its server text.
    return FConnection->Database.isEmpty() ? FConnection->Server : FConnection->Database;
}

QString TDBLogon::TunnelNote() const {
    // The database client only sees its connection closed; the tunnel knows why.
    const QString error = FSSHConnection->LastForwardError();
    return error.isEmpty() ? QString() : QStringLiteral(" (SSH tunnel: ") + error + QLatin1Char(')');
}

QString TDBLogon::TestConnectionSql() const {
    return TDBHelper::Create(FConnection->ProviderName)->GetTestConnectionSql();
}

bool TDBLogon::IsAlive() const {
    const QString sql = TestConnectionSql();
    if (sql.isEmpty()) {
        return FConnection->Connected();
    }
    try {
        TUniQuery query;
        query.Connection = FConnection.get();
        query.SetSQL(sql);
        query.Execute();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TDBLogon::CheckConnection() {
    if (!IsAlive()) {
        try {
            FConnection->Disconnect();
            FConnection->Connect();
        } catch (const std::exception& e) {
            ShowLogonMessage(ExceptionMessage(e));
        }
    }
    return FConnection->Connected();
}

void TDBLogon::Disconnect() {
    FConnection->Disconnect();
    FSSHConnection->Disconnect();
}

void TDBLogon::SetDatabase(const QString& name) {
    if (FConnection->ProviderName != QLatin1String("MySQL")) {
        return;
    }
    FConnection->Database = name;
    // An open session switches too, so unqualified names resolve in the chosen schema.
    if (FConnection->Connected() && !name.isEmpty()) {
        FConnection->ExecSQL(QStringLiteral("USE `") +
                             QString(name).replace(QLatin1Char('`'), QStringLiteral("``")) +
                             QLatin1Char('`'));
    }
}

QString TDBLogon::GetConnectionCaption() const {
    return FLogonOption->GetConnectionCaption(*FConnection);
}
