#pragma once
// The objects of one database end, found by composed class names: it owns the logon (with its
// connection), the dictionary and the SQL executor; its class-level creators make plug-in objects
// for any database type, owned by the caller.

#include "core/UObject.h"
#include "logon/UDBDictionary.h"
#include "model/UDBHelper.h"

#include <memory>

class TDBDictionary;
class TDBHelper;
class TDBLogon;
class TDBLogonDialog;
class TDBLogonOption;
class TSqlExecutor;
class TUniConnection;
class TUniSqlExecutor;

class TDBObjectFactory : public TObject {
    PD_CLASS(TDBObjectFactory)
public:
    // Builds the logon, then the dictionary and the executor on the logon's connection.
    explicit TDBObjectFactory(const QString& dbType);
    ~TDBObjectFactory() override;

    virtual QString GetDBType() const { return FDBType; }
    virtual TDBDictionary* GetDictionary() const { return FDictionary.get(); }
    virtual TDBLogon* GetLogon() const { return FLogon.get(); }
    virtual TSqlExecutor* GetSqlExecutor() const;
    TUniConnection* GetConnection() const;

    // LoginPrompt off, ProviderName from the type.
    static std::unique_ptr<TUniConnection> CreateConnection(const QString& dbType);
    static std::unique_ptr<TDBLogon> CreateLogon(const QString& dbType);
    static std::unique_ptr<TDBLogonDialog> CreateLogonForm(const QString& dbType);
    static std::unique_ptr<TDBLogonOption> CreateLogonOption(const QString& dbType);
    // The dictionary for the connection's provider, bound to the connection.
    static std::unique_ptr<TDBDictionary> CreateDictionary(TUniConnection* connection);
    static std::unique_ptr<TUniSqlExecutor> CreateSqlExecutor(TUniConnection* connection);

private:
    QString FDBType;
    std::unique_ptr<TDBDictionary> FDictionary;
    std::unique_ptr<TDBLogon> FLogon;
    std::unique_ptr<TUniSqlExecutor> FSqlExecutor;
};
