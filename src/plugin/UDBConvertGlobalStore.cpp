#include "plugin/UDBConvertGlobalStore.h"

namespace {
TDBConvertObjectFactory* GSourceConvertObjectFactory = nullptr;
TDBConvertObjectFactory* GDestConvertObjectFactory = nullptr;
} // namespace

namespace DBConvertGlobalStore {
TDBConvertObjectFactory* SourceConvertObjectFactory() {
    return GSourceConvertObjectFactory;
}
TDBConvertObjectFactory* DestConvertObjectFactory() {
    return GDestConvertObjectFactory;
}
void SetSourceConvertObjectFactory(TDBConvertObjectFactory* factory) {
    GSourceConvertObjectFactory = factory;
}
void SetDestConvertObjectFactory(TDBConvertObjectFactory* factory) {
    GDestConvertObjectFactory = factory;
}
} // namespace DBConvertGlobalStore
