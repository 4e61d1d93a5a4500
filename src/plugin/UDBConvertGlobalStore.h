#pragma once
// Process-wide references to the convert object factories (readers, writers, date parsers) of both
// ends, published once by the application object.

class TDBConvertObjectFactory;

namespace DBConvertGlobalStore {
TDBConvertObjectFactory* SourceConvertObjectFactory();
TDBConvertObjectFactory* DestConvertObjectFactory();
void SetSourceConvertObjectFactory(TDBConvertObjectFactory* factory);
void SetDestConvertObjectFactory(TDBConvertObjectFactory* factory);
} // namespace DBConvertGlobalStore
