/*
 * Builds and owns the objects of one database end. Its static creators find plug-in classes by a
 * name composed from a database type or provider name plus a role word. The constructor builds the
 * logon first, because the dictionary and the executor are bound to the connection the logon owns.
 * The destructor frees them in reverse so that neither outlives that connection.
 */
#include "logon/UDBObjectFactory.h"

#include "core/UDBTypeUtil.h"
#include "core/URttiUtil.h"
#include "dac/UUniConnection.h"
#include "logon/UDBDictionary.h"
#include "logon/UDBLogon.h"
#include "logon/UDBLogonDialog.h"
#include "logon/UDBLogonOption.h"
#include "logon/UUniSqlExecutor.h"
#include "model/UDBHelper.h"

TDBObjectFactory::TDBObjectFactory(const QString& dbType) : FDBType(dbType) {
    FLogon = CreateLogon(dbType);
    FDictionary = CreateDictionary(FLogon->GetConnection());
    FSqlExecutor = CreateSqlExecutor(FLogon->GetConnection());
}

// Default member destruction would free the logon before the dictionary, which borrows the logon's
// connection. The explicit resets free the borrowers first.
TDBObjectFactory::~TDBObjectFactory() {
    FSqlExecutor.reset();
    FDictionary.reset();
    FLogon.reset();
}

TSqlExecutor* TDBObjectFactory::GetSqlExecutor() const {
    return FSqlExecutor.get();
}

TUniConnection* TDBObjectFactory::GetConnection() const {
    return GetLogon()->GetConnection();
}

std::unique_ptr<TUniConnection> TDBObjectFactory::CreateConnection(const QString& dbType) {
    auto connection = std::make_unique<TUniConnection>();
    connection->LoginPrompt = false;
    // The type is normalized before it is mapped to a provider name.
    connection->ProviderName = DBTypeToProviderName(NormalizeDBType(dbType));
    return connection;
}

std::unique_ptr<TDBLogon> TDBObjectFactory::CreateLogon(const QString& dbType) {
    return std::make_unique<TDBLogon>(dbType);
}

std::unique_ptr<TDBLogonDialog> TDBObjectFactory::CreateLogonForm(const QString& dbType) {
    return TRttiUtil::CreateComponentAs<TDBLogonDialog>(ComposeClassName(dbType, QStringLiteral("LogonForm")),
                                                        nullptr);
}

std::unique_ptr<TDBLogonOption> TDBObjectFactory::CreateLogonOption(const QString& dbType) {
    return TRttiUtil::CreateObjectAs<TDBLogonOption>(
        ComposeClassName(dbType, QStringLiteral("DBLogonOption")));
}

std::unique_ptr<TDBDictionary> TDBObjectFactory::CreateDictionary(TUniConnection* connection) {
    // The class is chosen from the connection's ProviderName, not from the type the factory was
    // built with, so it follows whatever provider the connection holds.
    auto dictionary = TRttiUtil::CreateObjectAs<TDBDictionary>(
        ComposeClassName(connection->ProviderName, QStringLiteral("DBDictionary")));
    // Binding also creates the dictionary's dialect helper for that provider.
    dictionary->SetConnection(connection);
    return dictionary;
}

std::unique_ptr<TUniSqlExecutor> TDBObjectFactory::CreateSqlExecutor(TUniConnection* connection) {
    // One concrete executor serves every type; only the connection it is given differs.
    auto executor = std::make_unique<TUniSqlExecutor>();
    executor->SetConnection(connection);
    return executor;
}
