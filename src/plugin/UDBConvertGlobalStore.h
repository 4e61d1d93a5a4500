#pragma once
// Process-wide references to the convert object factories (readers, writers, date parsers) of both
// ends, published once by the application object.

class TDBConvertObjectFactory;

namespace DBConvertGlobalStore {
TDBConvertObjectFactory* SourceConvertObjectFactory();
TDBConvertObjectFactory* DestConvertObjectFactory();
void SetSourceConvertObjectFactory(TDBConvertObjectFactory* factory);
void SetDestConvertObjectFactory(TDBConvertObjectFactory* factory);
// The factories of this thread only (a worker of a parallel run with its own connections): while set,
// they are what this thread gets; nullptr gives the process-wide ones again.
void SetThreadConvertObjectFactories(TDBConvertObjectFactory* source, TDBConvertObjectFactory* dest);
} // namespace DBConvertGlobalStore
