#pragma once
// The small internal interface behind TUniConnection / TUniQuery / TUniLoader / TUniMetaData.
// One implementation per database (dac/mysql, dac/oracle); only those files touch a native client.
// Providers are registered by name ("MySQL", "Oracle", compared without case) at start-up.

#include "dac/UDataTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TUniParam;
class TVirtualTable;
class TStringList;

// What a provider needs to open a connection (copied from TUniConnection).
struct TConnectionSettings {
    QString Server;
    int Port = 0;
    QString Username;
    QString Password;
    QString Database;
    const TStringList* SpecificOptions = nullptr; // "UseUnicode", "Direct", "ConnectMode", ...
};

struct TFieldDef {
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;      // characters for texts, bytes for binaries
    int Precision = 0; // numbers
    int Scale = 0;
    bool Required = false;
};

// One occurrence of a named parameter in the statement text, in text order.
struct TParamOccurrence {
    QString Name; // without the colon
    int Position; // index of the ':' in the original text
    int Length;   // length of ":name"
};

// An executable statement with an optional forward-only result set.
class IProviderStatement {
public:
    virtual ~IProviderStatement() = default;
    // sql is the text as the user wrote it; occurrences lists its named parameters in order.
    virtual void Prepare(const QString& sql, const std::vector<TParamOccurrence>& occurrences) = 0;
    virtual void Unprepare() = 0;
    // Binds params (by name; each occurrence receives its param) and runs the statement.
    // iterations > 1 runs array DML over elements [offset, offset + iterations) of every param.
    // A statement that yields rows leaves a cursor open; fetchRows is the prefetch/fetch block hint.
    virtual void Execute(const std::vector<TUniParam*>& params, int iterations, int offset,
                         int fetchRows) = 0;
    virtual qint64 RowsAffected() const = 0;
    // Array DML: 0-based iteration indexes that failed with their errors, when the provider reports
    // per-row errors (empty otherwise); Execute raises the first error after recording them all.
    virtual std::vector<std::pair<int, QString>> RowErrors() const { return {}; }
    // True when an array execution runs every element whatever others fail, so that the elements
    // missing from RowErrors are done (Oracle's batch errors); false when it stops at the first that
    // fails, leaving the elements after it undone.
    virtual bool RunsPastRowErrors() const { return false; }

    // Result set of the last Execute (empty field list when the statement yields no rows).
    virtual const std::vector<TFieldDef>& Fields() const = 0;
    virtual bool Fetch() = 0; // moves to the next row; false at the end
    virtual bool IsNull(int field) const = 0;
    // True when the server sent a date that names no day (MySQL's 0000-00-00 or 2024-00-15), which
    // IsNull and AsString give as NULL.
    virtual bool IsInvalidDate(int /*field*/) const { return false; }
    // Value texts by the reader's rules: numbers exact, dates "yyyy-MM-dd hh:mm:ss[.fff]", bytes raw;
    // a null text for NULL (readers take that as the null check).
    virtual QString AsString(int field) const = 0;
    virtual QByteArray AsBytes(int field) const = 0;
    virtual QDateTime AsDateTime(int field) const = 0;
    // True when AsDateTime reads its value from the very text AsString gives (the server's own
    // rendering), so that a canonical text names the same value.
    virtual bool DateTextIsValue() const { return false; }
    virtual void CloseCursor() = 0;
    // Fills Fields() with the result columns of the prepared statement without running it; false
    // when the provider cannot describe a statement without running it.
    virtual bool DescribeOnly() { return false; }
    // "FetchAll": when on, a result set is read into client memory at once, so the connection is free
    // for other statements while it is read; off (the default) streams it.
    virtual void SetFetchAll(bool value) { (void)value; }
};

// Bulk load of in-memory rows into one table.
class IProviderLoader {
public:
    virtual ~IProviderLoader() = default;
    virtual void Load(const QString& tableName, const TVirtualTable& table) = 0;
};

// TUniConnection destroys (through TUniQuery::ReleaseStatement) every statement it knows of before it
// closes its provider connection; statements made for one call (scripts, metadata, counts) end within
// that call. A provider may still detach stray statements in Close.
class IProviderConnection {
public:
    virtual ~IProviderConnection() = default;
    virtual void Open(const TConnectionSettings& settings) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual QString ServerVersion() const = 0;
    virtual void StartTransaction() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual bool InTransaction() const = 0;
    virtual std::unique_ptr<IProviderStatement> CreateStatement() = 0;
    virtual std::unique_ptr<IProviderLoader> CreateLoader() = 0;
    // Splits a script into statements by the provider's rules (MySQL ";" and DELIMITER; Oracle ";"
    // and a "/" line after PL/SQL blocks). Statements come without their terminators.
    virtual QStringList SplitScript(const QString& script) const = 0;
    // Fills table with the rows of a metadata kind ("Tables", "Columns", "Indexes", "IndexColumns")
    // under the given restrictions (name=value, e.g. TABLE_SCHEMA=..., TABLE_NAME=...).
    virtual void GetMetaData(const QString& kind, const TStringList& restrictions, TVirtualTable& table) = 0;
    // True when the connection may be used from another thread than the one that opened it (one
    // thread at a time), so that a writer can run its statements beside the conversion.
    virtual bool AllowsWorkerThread() const { return false; }
    // True when statements that yield no rows may be sent before the outcome of those sent earlier
    // is read, so that the server goes from one to the next without waiting for the client.
    virtual bool AllowsPipelining() const { return false; }
    // Interrupts the statement running on this connection; called from another thread while the
    // owner waits for the server. False when the provider has no such break.
    virtual bool Break() { return false; }
    // Sends such a statement and returns without waiting for its outcome; until every outcome is read,
    // nothing else may use the connection.
    virtual void SendStatement(const QString& sql);
    // Waits for the outcome of the oldest statement sent and raises its error.
    virtual void ReadStatementResult();
};

// How a provider's SQL text is scanned for parameters: which quotes and comments hide a ":name".
struct TSqlLexRules {
    bool BackslashEscapes = false;    // "\'" inside quoted texts (MySQL)
    bool DoubleQuotedStrings = false; // "..." is a text, not a quoted identifier or parameter name (MySQL)
    bool BacktickIdentifiers = false; // `name` (MySQL)
    bool HashComments = false;        // "#" starts a comment up to the line end (MySQL)
};

using TProviderFactory = std::function<std::unique_ptr<IProviderConnection>()>;
void RegisterUniProvider(const QString& providerName, TProviderFactory factory,
                         const TSqlLexRules& rules = {});
// Raises EUniError when no provider of that name is registered.
std::unique_ptr<IProviderConnection> CreateProviderConnection(const QString& providerName);
bool IsUniProviderRegistered(const QString& providerName);
// The lexical rules a provider registered (the default rules for an unknown name).
TSqlLexRules UniProviderLexRules(const QString& providerName);

// Finds the ":name" parameters of a statement, skipping quoted texts, quoted identifiers, comments
// and "::" casts; a name is letters, digits, "_", "$" and "#", or a double-quoted name. The rules add
// the provider's own quotes and comments (with HashComments, "#" is no name character).
std::vector<TParamOccurrence> ParseSqlParams(const QString& sql, const TSqlLexRules& rules = {});
