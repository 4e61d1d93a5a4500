/*
 * Builds and holds the logon, dictionary and SQL executor for one database type, the latter two
 * bound to the logon's connection, and offers static creators for connections, logon forms and
 * logon options keyed by database type.
 */
#include "db/UDBObjectFactory.h"

#include "core/URttiUtil.h"
#include "dac/UUniConnection.h"
#include "db/UDBDictionary.h"
#include "db/UDBHelper.h"
#include "db/UDBLogon.h"
#include "db/UDBLogonDialog.h"
#include "db/UDBLogonOption.h"
#include "db/UDBTypeUtil.h"
#include "db/UUniSqlExecutor.h"

// The logon must exist first, since the dictionary and executor are built on its connection.
TDBObjectFactory::TDBObjectFactory(const QString& dbType) : FDBType(dbType) {
    FLogon = CreateLogon(dbType);
    FDictionary = CreateDictionary(FLogon->GetConnection());
    FSqlExecutor = CreateSqlExecutor(FLogon->GetConnection());
}

// Reverse order of construction: users of the logon's connection go before the logon.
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
    // Logon details come from this program, so the connection never prompts for them itself.
    connection->LoginPrompt = false;
    connection->ProviderName = DBTypeToProviderName(NormalizeDBType(dbType));
    return connection;
}

std::unique_ptr<TDBLogon> TDBObjectFactory::CreateLogon(const QString& dbType) {
    return std::make_unique<TDBLogon>(dbType);
}

std::unique_ptr<TDBLogonDialog> TDBObjectFactory::CreateLogonForm(const QString& dbType) {
    // The form is created with no owner; the returned pointer is its only holder.
    return TRttiUtil::CreateComponentAs<TDBLogonDialog>(ComposeClassName(dbType, QStringLiteral("LogonForm")),
                                                        nullptr);
}

std::unique_ptr<TDBLogonOption> TDBObjectFactory::CreateLogonOption(const QString& dbType) {
    return TRttiUtil::CreateObjectAs<TDBLogonOption>(
        ComposeClassName(dbType, QStringLiteral("DBLogonOption")));
}

std::unique_ptr<TDBDictionary> TDBObjectFactory::CreateDictionary(TUniConnection* connection) {
    // The class is chosen by the connection's provider name, not by the database type given to the
    // constructor.
    auto dictionary = TRttiUtil::CreateObjectAs<TDBDictionary>(
        ComposeClassName(connection->ProviderName, QStringLiteral("DBDictionary")));
    dictionary->SetConnection(connection);
    return dictionary;
}

std::unique_ptr<TUniSqlExecutor> TDBObjectFactory::CreateSqlExecutor(TUniConnection* connection) {
    auto executor = std::make_unique<TUniSqlExecutor>();
    executor->SetConnection(connection);
    return executor;
}
