/*
 * Builds the database-end factory of each end and a convert factory over each one, then publishes
 * all four in the process-wide stores for as long as this object lives. With sameDB the
 * destination pointer aliases the source factory, so one factory and its connection serve both
 * ends and FOwnedDest stays empty. The destructor withdraws only the store entries that still
 * point at this object's factories. The members are then destroyed in reverse order, so the
 * convert factories go before the database-end factories whose connections they borrow.
 */
#include "plugin/UConvertFactories.h"

#include "logon/UDBGlobalStore.h"
#include "logon/UDBObjectFactory.h"
#include "plugin/UDBConvertGlobalStore.h"
#include "plugin/UDBConvertObjectFactory.h"

namespace {
std::unique_ptr<TDBObjectFactory> NewDBObjectFactory(const QString& dbType) {
    // An empty kind yields no factory, and that end stays null.
    if (dbType.isEmpty()) {
        return nullptr;
    }
    return std::make_unique<TDBObjectFactory>(dbType);
}
} // namespace

std::unique_ptr<TDBConvertObjectFactory> NewConvertObjectFactory(const TDBObjectFactory* factory) {
    auto convert = std::make_unique<TDBConvertObjectFactory>();
    // A null factory still gets a convert factory, only without a connection.
    if (factory != nullptr) {
        convert->SetConnection(factory->GetConnection());
    }
    return convert;
}

TConvertFactories::TConvertFactories(const QString& sourceDBType, const QString& destDBType, bool sameDB)
    : FSource(NewDBObjectFactory(sourceDBType)) {
    if (sameDB) {
        FDest = FSource.get();
    } else {
        FOwnedDest = NewDBObjectFactory(destDBType);
        FDest = FOwnedDest.get();
    }
    FSourceConvert = NewConvertObjectFactory(FSource.get());
    FDestConvert = NewConvertObjectFactory(FDest);
    DBGlobalStore::SetSourceDBObjectFactory(FSource.get());
    DBGlobalStore::SetDestDBObjectFactory(FDest);
    DBConvertGlobalStore::SetSourceConvertObjectFactory(FSourceConvert.get());
    DBConvertGlobalStore::SetDestConvertObjectFactory(FDestConvert.get());
}

TConvertFactories::~TConvertFactories() {
    // Nothing may reach the factories through the stores once they are gone; a later holder keeps its own.
    if (DBGlobalStore::SourceDBObjectFactory() == FSource.get()) {
        DBGlobalStore::SetSourceDBObjectFactory(nullptr);
    }
    if (DBGlobalStore::DestDBObjectFactory() == FDest) {
        DBGlobalStore::SetDestDBObjectFactory(nullptr);
    }
    if (DBConvertGlobalStore::SourceConvertObjectFactory() == FSourceConvert.get()) {
        DBConvertGlobalStore::SetSourceConvertObjectFactory(nullptr);
    }
    if (DBConvertGlobalStore::DestConvertObjectFactory() == FDestConvert.get()) {
        DBConvertGlobalStore::SetDestConvertObjectFactory(nullptr);
    }
}
