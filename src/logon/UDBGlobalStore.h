#pragma once
// Process-wide references to the database object factories of both ends, published once by the
// application object and read by every part that needs a connection, dictionary or logon.

class TDBObjectFactory;

namespace DBGlobalStore {
TDBObjectFactory* SourceDBObjectFactory();
TDBObjectFactory* DestDBObjectFactory();
void SetSourceDBObjectFactory(TDBObjectFactory* factory);
void SetDestDBObjectFactory(TDBObjectFactory* factory);
// The factories of this thread only (a worker of a parallel run with its own connections): while set,
// they are what this thread gets; nullptr gives the process-wide ones again.
void SetThreadDBObjectFactories(TDBObjectFactory* source, TDBObjectFactory* dest);
} // namespace DBGlobalStore
