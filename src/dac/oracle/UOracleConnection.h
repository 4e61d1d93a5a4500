#pragma once
// The Oracle provider's connection: one OCI environment, server attachment and user session in the
// AL32UTF8 character set. Outside an explicit transaction every statement that changes data is
// committed right after it ran, as the MySQL side does with autocommit.

#include "dac/UUniError.h"
#include "dac/UUniProvider.h"
#include "dac/oracle/UOciLibrary.h"

#include <set>

class TOracleStatement;

class TOracleConnection : public IProviderConnection {
public:
    TOracleConnection() = default;
    ~TOracleConnection() override;
    TOracleConnection(const TOracleConnection&) = delete;
    TOracleConnection& operator=(const TOracleConnection&) = delete;

    void Open(const TConnectionSettings& settings) override;
    void Close() override;
    bool IsOpen() const override { return FSession != nullptr && !FLost; }
    QString ServerVersion() const override { return FServerVersion; }
    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;
    bool InTransaction() const override { return FInTransaction; }
    std::unique_ptr<IProviderStatement> CreateStatement() override;
    std::unique_ptr<IProviderLoader> CreateLoader() override;
    QStringList SplitScript(const QString& script) const override;
    void GetMetaData(const QString& kind, const TStringList& restrictions, TVirtualTable& table) override;
    // OCIBreak with an error handle of its own: the owner's is in use by the interrupted call.
    bool Break() override;

    // For the provider's statements.
    const TOciApi& Api() const { return *FApi; }
    oci::OCIEnv* Env() const { return FEnv; }
    oci::OCIError* Error() const { return FError; }
    oci::OCISvcCtx* SvcCtx() const { return FSvcCtx; }
    oci::OCISession* Session() const { return FSession; }
    bool UseUnicode() const { return FUseUnicode; }
    // Raises EUniError from the connection's error handle unless rc is a success.
    void Check(oci::sword rc);
    // The error recorded in handle (an error or environment handle) as an EUniError.
    EUniError ErrorOf(void* handle, oci::ub4 handleType, oci::sword rc);
    // Commits after a data-changing statement when no explicit transaction is open.
    void AutoCommit();
    // Raises EUniError "Connection is not open" when closed or lost.
    void RequireOpen() const;
    void Register(TOracleStatement* statement) { FStatements.insert(statement); }
    void Unregister(TOracleStatement* statement) { FStatements.erase(statement); }

private:
    void CreateHandles();
    void Attach(const QString& server);
    void BeginSession(const TConnectionSettings& settings);
    void ApplySessionSettings();
    void ReadServerVersion();
    void FreeHandles();

    const TOciApi* FApi = nullptr;
    oci::OCIEnv* FEnv = nullptr;
    oci::OCIError* FError = nullptr;
    oci::OCIServer* FServer = nullptr;
    oci::OCISvcCtx* FSvcCtx = nullptr;
    oci::OCISession* FSession = nullptr;
    bool FAttached = false;
    bool FLost = false;
    bool FInTransaction = false;
    bool FUseUnicode = true;
    QString FServerVersion;
    std::set<TOracleStatement*> FStatements;
};
