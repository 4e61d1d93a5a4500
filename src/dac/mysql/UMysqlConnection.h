#pragma once
// A MySQL/MariaDB connection on MariaDB Connector/C: utf8mb4, TLS when the server offers it, server
// errors as EUniError. The link carries one streaming result set at a time: when another statement
// needs it, the rest of the open result is read into memory if it fits a bound (32 MB); a larger one
// keeps the link and the other statement raises "Commands out of sync" instead of breaking the stream.

#include "dac/UUniProvider.h"

#include <QByteArray>

#include <vector>

struct st_mysql;
struct st_mysql_stmt;
class TMysqlStatement;
class TMysqlLoadSource;

class TMysqlConnection : public IProviderConnection {
public:
    TMysqlConnection() = default;
    ~TMysqlConnection() override;
    TMysqlConnection(const TMysqlConnection&) = delete;
    TMysqlConnection& operator=(const TMysqlConnection&) = delete;

    void Open(const TConnectionSettings& settings) override;
    void Close() override;
    bool IsOpen() const override { return FMysql != nullptr && !FLost; }
    QString ServerVersion() const override;
    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;
    bool InTransaction() const override;
    std::unique_ptr<IProviderStatement> CreateStatement() override;
    std::unique_ptr<IProviderLoader> CreateLoader() override;
    QStringList SplitScript(const QString& script) const override;
    void GetMetaData(const QString& kind, const TStringList& restrictions, TVirtualTable& table) override;
    // The client library keeps no per-thread state for a connection.
    bool AllowsWorkerThread() const override { return true; }
    // The server reads the next statement from its socket as soon as it is done with one; the
    // outcomes come back in the order the statements went.
    bool AllowsPipelining() const override { return true; }
    void SendStatement(const QString& sql) override;
    void ReadStatementResult() override;

    // For the provider's own classes.
    st_mysql* Handle() const;
    bool UseUnicode() const { return FUseUnicode; }
    bool BulkSupported() const { return FBulkSupported; }
    // Raises the handle's last error; a code that means the server is gone marks the connection closed.
    [[noreturn]] void RaiseError();
    [[noreturn]] void RaiseError(unsigned code, const QString& message);
    // Runs a statement that yields no rows, on the text protocol.
    void Execute(const QByteArray& sql);

    // The statement whose rows are streaming holds the link; someone else asking for it first makes it
    // buffer the rest of its rows, and is refused when they do not fit.
    void ClaimLink(TMysqlStatement* owner);
    void ReleaseLink(TMysqlStatement* owner);
    void CheckLinkFree(const void* asker);

    void AttachStatement(TMysqlStatement* statement);
    void DetachStatement(TMysqlStatement* statement);
    // Closing a prepared statement talks to the server; while another statement streams, the close
    // waits until the link is free again.
    void CloseStatementHandle(st_mysql_stmt* stmt);

private:
    void ClosePendingStatementHandles();

    st_mysql* FMysql = nullptr;
    bool FLost = false;
    bool FUseUnicode = true;
    bool FBulkSupported = false;
    TMysqlStatement* FLinkOwner = nullptr;
    int FUnread = 0; // statements sent whose outcome has not been read
    QByteArray FSendBuffer;
    std::vector<TMysqlStatement*> FStatements;
    std::vector<st_mysql_stmt*> FPendingCloses;
};
