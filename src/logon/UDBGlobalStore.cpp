#include "logon/UDBGlobalStore.h"

namespace {
TDBObjectFactory* GSourceDBObjectFactory = nullptr;
TDBObjectFactory* GDestDBObjectFactory = nullptr;
} // namespace

namespace DBGlobalStore {
TDBObjectFactory* SourceDBObjectFactory() {
    return GSourceDBObjectFactory;
}
TDBObjectFactory* DestDBObjectFactory() {
    return GDestDBObjectFactory;
}
void SetSourceDBObjectFactory(TDBObjectFactory* factory) {
    GSourceDBObjectFactory = factory;
}
void SetDestDBObjectFactory(TDBObjectFactory* factory) {
    GDestDBObjectFactory = factory;
}
} // namespace DBGlobalStore
