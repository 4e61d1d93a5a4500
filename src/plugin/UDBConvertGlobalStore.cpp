/*
 * Holds one process-wide pointer per end plus a per-thread override. The getters return the
 * thread's pointer when it is set, else the process-wide one.
 */
#include "plugin/UDBConvertGlobalStore.h"

namespace {
TDBConvertObjectFactory* GSourceConvertObjectFactory = nullptr;
TDBConvertObjectFactory* GDestConvertObjectFactory = nullptr;
thread_local TDBConvertObjectFactory* TSource = nullptr;
thread_local TDBConvertObjectFactory* TDest = nullptr;
} // namespace

namespace DBConvertGlobalStore {
TDBConvertObjectFactory* SourceConvertObjectFactory() {
    return TSource != nullptr ? TSource : GSourceConvertObjectFactory;
}
TDBConvertObjectFactory* DestConvertObjectFactory() {
    return TDest != nullptr ? TDest : GDestConvertObjectFactory;
}
// Sets only the process-wide value, so a thread with an override of its own keeps seeing that
// override.
void SetSourceConvertObjectFactory(TDBConvertObjectFactory* factory) {
    GSourceConvertObjectFactory = factory;
}
void SetDestConvertObjectFactory(TDBConvertObjectFactory* factory) {
    GDestConvertObjectFactory = factory;
}
void SetThreadConvertObjectFactories(TDBConvertObjectFactory* source, TDBConvertObjectFactory* dest) {
    TSource = source;
    TDest = dest;
}
} // namespace DBConvertGlobalStore
