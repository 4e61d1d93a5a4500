#include "session/UWorkerConnections.h"

#include "core/UConfigIni.h"
#include "core/UException.h"
#include "core/UFormatSettings.h"
#include "dac/UUniConnection.h"
#include "logon/UDBGlobalStore.h"
#include "logon/UDBLogon.h"
#include "logon/UDBLogonOption.h"
#include "logon/UDBObjectFactory.h"
#include "logon/USSHConnection.h"
#include "logon/USSHConnectionOption.h"
#include "plugin/UConvertFactories.h"
#include "plugin/UDBConvertGlobalStore.h"
#include "plugin/UDBConvertObjectFactory.h"

namespace {
// Begins the SSH logon of the worker's own tunnel when main's logon uses one, so the worker's other
// logon can run while the SSH server answers; OpenLike finishes it.
void BeginTunnelLike(TDBObjectFactory& factory, const TDBObjectFactory& main) {
    const TDBLogonOption& option = *main.GetLogon()->GetLogonOption();
    if (option.UseSSH && main.GetConnection()->Connected()) {
        TSSHConnection& tunnel = *factory.GetLogon()->GetSSHConnection();
        option.SSHOption.ApplyToTunnel(tunnel);
        tunnel.StartConnect();
    }
}

// A second logon to the place main is logged on to, through a tunnel of its own when main uses one.
void OpenLike(TDBObjectFactory& factory, const TDBObjectFactory& main) {
    const TUniConnection& settings = *main.GetConnection();
    if (!settings.Connected()) {
        return; // the run does without this end (an SQL script session)
    }
    TDBLogon& logon = *factory.GetLogon();
    const TDBLogonOption& option = *main.GetLogon()->GetLogonOption();
    if (option.UseSSH) {
        OpenLogonConnection(option, *factory.GetConnection(), *logon.GetSSHConnection());
        // The run may have switched its schema since it logged on.
        logon.SetDatabase(settings.Database);
    } else {
        factory.GetConnection()->AssignSettings(settings);
        factory.GetConnection()->Connect();
    }
}
} // namespace

TWorkerConnections::TWorkerConnections() = default;
TWorkerConnections::~TWorkerConnections() = default;

std::unique_ptr<TWorkerConnections> TWorkerConnections::OpenLikeCurrent() {
    auto result = std::make_unique<TWorkerConnections>();
    TDBObjectFactory* source = DBGlobalStore::SourceDBObjectFactory();
    TDBObjectFactory* dest = DBGlobalStore::DestDBObjectFactory();
    if (source != nullptr) {
        result->FSource = std::make_unique<TDBObjectFactory>(source->GetDBType());
        result->FSourceRef = result->FSource.get();
        BeginTunnelLike(*result->FSource, *source);
    }
    std::exception_ptr destError;
    if (dest != nullptr && dest == source) {
        result->FDestRef = result->FSourceRef;
    } else if (dest != nullptr) {
        result->FOwnedDest = std::make_unique<TDBObjectFactory>(dest->GetDBType());
        result->FDestRef = result->FOwnedDest.get();
        try {
            OpenLike(*result->FOwnedDest, *dest);
        } catch (const std::exception&) {
            destError = std::current_exception();
        }
    }
    // The source's failure is the one raised, as when it logged on first.
    if (source != nullptr) {
        OpenLike(*result->FSource, *source);
    }
    if (destError) {
        std::rethrow_exception(destError);
    }
    result->FSourceConvert = NewConvertObjectFactory(result->FSourceRef);
    result->FDestConvert = NewConvertObjectFactory(result->FDestRef);
    result->FSourceConvertRef = result->FSourceConvert.get();
    result->FDestConvertRef = result->FDestConvert.get();
    return result;
}

std::unique_ptr<TWorkerConnections> TWorkerConnections::BorrowCurrent() {
    auto result = std::make_unique<TWorkerConnections>();
    result->FSourceRef = DBGlobalStore::SourceDBObjectFactory();
    result->FDestRef = DBGlobalStore::DestDBObjectFactory();
    result->FSourceConvertRef = DBConvertGlobalStore::SourceConvertObjectFactory();
    result->FDestConvertRef = DBConvertGlobalStore::DestConvertObjectFactory();
    return result;
}

void TWorkerConnections::ReadSharedSettings() {
    static_cast<void>(TFormatSettings::Current());
    static_cast<void>(TConfigIni::ReadString(QStringLiteral("DBImport"), QStringLiteral("Parallel")));
}

namespace {
// The connections of the innermost scope active on this thread.
thread_local const TWorkerConnections* ThreadScope = nullptr;
} // namespace

TWorkerConnections::TScope::TScope(const TWorkerConnections* connections)
    : FOwn(connections != nullptr &&
           (connections->FSourceRef != nullptr || connections->FDestRef != nullptr)) {
    if (FOwn) {
        // What the thread used before comes back at the end: a scope may open inside another.
        FPrevious = ThreadScope;
        ThreadScope = connections;
        Use(connections);
    }
}

TWorkerConnections::TScope::~TScope() {
    if (FOwn) {
        ThreadScope = FPrevious;
        Use(FPrevious);
    }
}

void TWorkerConnections::TScope::Use(const TWorkerConnections* connections) {
    if (connections == nullptr) {
        DBGlobalStore::SetThreadDBObjectFactories(nullptr, nullptr);
        DBConvertGlobalStore::SetThreadConvertObjectFactories(nullptr, nullptr);
        return;
    }
    DBGlobalStore::SetThreadDBObjectFactories(connections->FSourceRef, connections->FDestRef);
    DBConvertGlobalStore::SetThreadConvertObjectFactories(connections->FSourceConvertRef,
                                                          connections->FDestConvertRef);
}

QString TWorkerConnections::OpenFailure(int worker, int workers, const std::exception& e) {
    return QStringLiteral("Worker %1 of %2 could not open its connections: %3")
        .arg(worker)
        .arg(workers)
        .arg(ExceptionMessage(e));
}
