#pragma once
// Process-wide references to the database object factories of both ends, published once by the
// application object and read by every part that needs a connection, dictionary or logon.

class TDBObjectFactory;

namespace DBGlobalStore {
TDBObjectFactory* SourceDBObjectFactory();
TDBObjectFactory* DestDBObjectFactory();
void SetSourceDBObjectFactory(TDBObjectFactory* factory);
void SetDestDBObjectFactory(TDBObjectFactory* factory);
} // namespace DBGlobalStore
