#pragma once
// The database-end and convert factories of one source kind and one destination kind, published in the
// process-wide stores while this object lives. The application holds one; any other host of the engine
// (a test, a service) does the same and can then run sessions without an application object.

#include <QString>
#include <memory>

class TDBConvertObjectFactory;
class TDBObjectFactory;

// A convert factory working on the connection of factory (none when factory is null).
std::unique_ptr<TDBConvertObjectFactory> NewConvertObjectFactory(const TDBObjectFactory* factory);

class TConvertFactories {
public:
    // Both ends share one database-end factory (and so one connection) when sameDB is set; an empty kind
    // leaves that end without a database-end factory.
    TConvertFactories(const QString& sourceDBType, const QString& destDBType, bool sameDB = false);
    ~TConvertFactories();
    TConvertFactories(const TConvertFactories&) = delete;
    TConvertFactories& operator=(const TConvertFactories&) = delete;

    TDBObjectFactory* Source() const { return FSource.get(); }
    TDBObjectFactory* Dest() const { return FDest; }
    TDBConvertObjectFactory* SourceConvert() const { return FSourceConvert.get(); }
    TDBConvertObjectFactory* DestConvert() const { return FDestConvert.get(); }

private:
    std::unique_ptr<TDBObjectFactory> FSource;
    std::unique_ptr<TDBObjectFactory> FOwnedDest; // empty when both ends share one
    TDBObjectFactory* FDest = nullptr;
    std::unique_ptr<TDBConvertObjectFactory> FSourceConvert;
    std::unique_ptr<TDBConvertObjectFactory> FDestConvert;
};
