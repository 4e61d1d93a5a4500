#include "session/UWorkerConnections.h"

#include "core/UConfigIni.h"
#include "core/UFormatSettings.h"
#include "dac/UUniConnection.h"
#include "logon/UDBGlobalStore.h"
#include "logon/UDBLogon.h"
#include "logon/UDBLogonOption.h"
#include "logon/UDBObjectFactory.h"
#include "plugin/UDBConvertGlobalStore.h"
#include "plugin/UDBConvertObjectFactory.h"

namespace {
// A second logon to the place main is logged on to, through a tunnel of its own when main uses one.
std::unique_ptr<TDBObjectFactory> OpenLike(const TDBObjectFactory& main) {
    auto factory = std::make_unique<TDBObjectFactory>(main.GetDBType());
    const TUniConnection& settings = *main.GetConnection();
    if (!settings.Connected()) {
        return factory; // the run does without this end (an SQL script session)
    }
    TDBLogon& logon = *factory->GetLogon();
    const TDBLogonOption& option = *main.GetLogon()->GetLogonOption();
    if (option.UseSSH) {
        OpenLogonConnection(option, *factory->GetConnection(), *logon.GetSSHConnection());
        // The run may have switched its schema since it logged on.
        logon.SetDatabase(settings.Database);
    } else {
        factory->GetConnection()->AssignSettings(settings);
        factory->GetConnection()->Connect();
    }
    return factory;
}

std::unique_ptr<TDBConvertObjectFactory> ConvertFactoryFor(const TDBObjectFactory* factory) {
    auto convert = std::make_unique<TDBConvertObjectFactory>();
    if (factory != nullptr) {
        convert->SetConnection(factory->GetConnection());
    }
    return convert;
}
} // namespace

TWorkerConnections::TWorkerConnections() = default;
TWorkerConnections::~TWorkerConnections() = default;

std::unique_ptr<TWorkerConnections> TWorkerConnections::OpenLikeCurrent() {
    auto result = std::make_unique<TWorkerConnections>();
    TDBObjectFactory* source = DBGlobalStore::SourceDBObjectFactory();
    TDBObjectFactory* dest = DBGlobalStore::DestDBObjectFactory();
    if (source != nullptr) {
        result->FSource = OpenLike(*source);
        result->FSourceRef = result->FSource.get();
    }
    if (dest != nullptr && dest == source) {
        result->FDestRef = result->FSourceRef;
    } else if (dest != nullptr) {
        result->FOwnedDest = OpenLike(*dest);
        result->FDestRef = result->FOwnedDest.get();
    }
    result->FSourceConvert = ConvertFactoryFor(result->FSourceRef);
    result->FDestConvert = ConvertFactoryFor(result->FDestRef);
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
