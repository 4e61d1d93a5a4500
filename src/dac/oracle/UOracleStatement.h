#pragma once
// One prepared Oracle statement: named binds (all occurrences of a name share one bind), array DML
// with per-row errors, and a forward-only cursor for queries.

#include "dac/UUniProvider.h"
#include "dac/oracle/UOracleBind.h"
#include "dac/oracle/UOracleCursor.h"

#include <memory>
#include <vector>

class TOracleConnection;

class TOracleStatement : public IProviderStatement {
public:
    explicit TOracleStatement(TOracleConnection* connection);
    ~TOracleStatement() override;
    TOracleStatement(const TOracleStatement&) = delete;
    TOracleStatement& operator=(const TOracleStatement&) = delete;

    void Prepare(const QString& sql, const std::vector<TParamOccurrence>& occurrences) override;
    void Unprepare() override;
    void Execute(const std::vector<TUniParam*>& params, int iterations, int offset, int fetchRows) override;
    qint64 RowsAffected() const override { return FRowsAffected; }
    std::vector<std::pair<int, QString>> RowErrors() const override { return FRowErrors; }
    bool RunsPastRowErrors() const override { return true; }

    const std::vector<TFieldDef>& Fields() const override;
    bool Fetch() override;
    bool IsNull(int field) const override { return Cursor().IsNull(field); }
    QString AsString(int field) const override { return Cursor().AsString(field); }
    QByteArray AsBytes(int field) const override { return Cursor().AsBytes(field); }
    QDateTime AsDateTime(int field) const override { return Cursor().AsDateTime(field); }
    void CloseCursor() override { FCursor.reset(); }
    bool DescribeOnly() override;

    // The connection closes: give back everything and refuse further work.
    void Detach();

    // Rows per execution of array DML; larger arrays run in several executions.
    static constexpr int MaxBatchRows = 1000;

private:
    TOracleConnection& Connection() const;
    const TOracleCursor& Cursor() const;
    bool IsQuery() const { return FStatementType == oci::OCI_STMT_SELECT; }
    bool IsDml() const;
    bool IsPlsql() const;
    void BindParams(const std::vector<TUniParam*>& params, int first, int count);
    void ExecuteQuery(const std::vector<TUniParam*>& params, int offset, int fetchRows);
    void ExecuteBatch(int count, int firstIndex, bool batchErrors);
    void CollectRowErrors(int firstIndex);
    void FreeLobs();

    TOracleConnection* FConnection;
    oci::OCIStmt* FStatement = nullptr;
    oci::ub2 FStatementType = 0;
    std::vector<std::unique_ptr<TOracleBind>> FBinds;
    std::unique_ptr<TOracleCursor> FCursor;
    qint64 FRowsAffected = 0;
    std::vector<std::pair<int, QString>> FRowErrors;
    int FFirstRowErrorCode = 0;
};
