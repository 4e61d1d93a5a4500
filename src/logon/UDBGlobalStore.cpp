/*
 * Resolves each end's factory by preferring this thread's thread_local override and falling back
 * to the process-wide pointer, so a worker with its own connections sees its factories while other
 * threads keep the shared ones.
 */
#include "logon/UDBGlobalStore.h"

namespace {
TDBObjectFactory* GSourceDBObjectFactory = nullptr;
TDBObjectFactory* GDestDBObjectFactory = nullptr;
thread_local TDBObjectFactory* TSource = nullptr;
thread_local TDBObjectFactory* TDest = nullptr;
} // namespace

namespace DBGlobalStore {
TDBObjectFactory* SourceDBObjectFactory() {
    return TSource != nullptr ? TSource : GSourceDBObjectFactory;
}
TDBObjectFactory* DestDBObjectFactory() {
    return TDest != nullptr ? TDest : GDestDBObjectFactory;
}
void SetSourceDBObjectFactory(TDBObjectFactory* factory) {
    GSourceDBObjectFactory = factory;
}
void SetDestDBObjectFactory(TDBObjectFactory* factory) {
    GDestDBObjectFactory = factory;
}
// Both overrides are replaced in one call; nullptr for one of them restores only that end's
// process-wide factory.
void SetThreadDBObjectFactories(TDBObjectFactory* source, TDBObjectFactory* dest) {
    TSource = source;
    TDest = dest;
}
} // namespace DBGlobalStore
