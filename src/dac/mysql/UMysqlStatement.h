#pragma once
// A statement of the MySQL provider. Without parameters it runs on the text protocol; with ":name"
// parameters it becomes a server-side prepared statement with typed binds, and array execution uses
// MariaDB's array binding (one round trip) where the server has it, else one execution per element.
// Result sets stream (nothing but the current row is held) unless FetchAll is on.

#include "dac/UUniProvider.h"
#include "dac/mysql/UMysqlRowBuffer.h"
#include "dac/mysql/UMysqlTypes.h"

#include <memory>

struct st_mysql_stmt;
struct st_mysql_res;
class TMysqlConnection;
class TMysqlParamBinder;
class TMysqlFetchBuffers;

class TMysqlStatement : public IProviderStatement {
public:
    explicit TMysqlStatement(TMysqlConnection& connection);
    ~TMysqlStatement() override;
    TMysqlStatement(const TMysqlStatement&) = delete;
    TMysqlStatement& operator=(const TMysqlStatement&) = delete;

    void Prepare(const QString& sql, const std::vector<TParamOccurrence>& occurrences) override;
    void Unprepare() override;
    // fetchRows is not needed: rows stream as the server sends them.
    void Execute(const std::vector<TUniParam*>& params, int iterations, int offset, int fetchRows) override;
    qint64 RowsAffected() const override { return FRowsAffected; }
    std::vector<std::pair<int, QString>> RowErrors() const override { return FRowErrors; }
    const std::vector<TFieldDef>& Fields() const override { return FFields; }
    bool Fetch() override;
    bool IsNull(int field) const override;
    bool IsInvalidDate(int field) const override;
    QString AsString(int field) const override;
    QByteArray AsBytes(int field) const override;
    QDateTime AsDateTime(int field) const override;
    // Both read the same bytes of the row.
    bool DateTextIsValue() const override { return true; }
    void CloseCursor() override;
    bool DescribeOnly() override;
    void SetFetchAll(bool value) override { FFetchAll = value; }

    // The connection is closing: drop the native handles without further use of the link.
    void Detach();
    // Another statement needs the link: copies the unread rows into memory up to limit bytes. True
    // when the result ended (the link is free), false when the rest did not fit.
    bool SpillRest(qsizetype limit);

private:
    TMysqlConnection& Connection() const;
    void PrepareNative();
    void ExecuteText();
    void ExecutePrepared(const std::vector<TUniParam*>& params, int count, int offset);
    void ExecuteBulk(int count);
    void ExecuteRows(int count);
    void OpenTextResult();
    void OpenStatementResult();
    void Describe(st_mysql_res* metadata);
    bool WireFetch();
    void CopyWireRow();
    void FinishWire();
    void FinishResult();
    void SkipMoreResults();
    void ReleaseNativeStatement();
    [[noreturn]] void RaiseStatementError();
    const char* Data(int field) const;
    unsigned long Length(int field) const;

    TMysqlConnection* FConnection;
    QString FSql;
    std::vector<TParamOccurrence> FOccurrences;
    QByteArray FNativeSql;
    st_mysql_stmt* FStmt = nullptr;
    st_mysql_res* FResult = nullptr; // the text protocol's rows, or a prepared statement's metadata
    bool FStatementRows = false;     // rows come through FStmt
    bool FRowsPending = false;       // a result set is open
    bool FWireOpen = false;          // rows may still come from the library
    bool FOnWireRow = false;         // the current row sits in the library's (or FBuffers') memory
    TMysqlRowBuffer FSpill;          // rows read ahead for another statement's sake
    std::vector<const char*> FSpillData;
    std::vector<unsigned long> FSpillLengths;
    char** FRow = nullptr;
    unsigned long* FRowLengths = nullptr;
    std::vector<TFieldDef> FFields;
    std::vector<TMysqlValueKind> FKinds;
    mutable std::vector<QString> FTexts; // per column: the room of its last value text, reused
    std::unique_ptr<TMysqlParamBinder> FBinder;
    std::unique_ptr<TMysqlFetchBuffers> FBuffers;
    qint64 FRowsAffected = 0;
    std::vector<std::pair<int, QString>> FRowErrors;
    bool FFetchAll = false;
};
