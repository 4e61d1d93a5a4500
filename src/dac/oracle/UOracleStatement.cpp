/*
 * Runs one prepared Oracle statement through the client library for a TOracleConnection, which it
 * registers with when built and leaves on Detach. Prepare parses the text on the server, reads the
 * statement type and creates one TOracleBind per distinct parameter name. Execute then either
 * opens a TOracleCursor for a query or runs DML and PL/SQL in chunks of MaxBatchRows, collecting
 * per-row errors. LOBs held by the binds are freed after every execution, whether it succeeded or
 * threw, and row count, row errors and cursor are reset at the start of each Execute.
 */
#include "dac/oracle/UOracleStatement.h"

#include "dac/UUniQuery.h"
#include "dac/oracle/UOracleConnection.h"

using namespace oci;

namespace {

// Fields returns a reference, so the empty answer for "no cursor" must outlive the call.
const std::vector<TFieldDef> NoFields;
constexpr int CompiledWithErrors = 24344; // ORA-24344: success with compilation error

// Case-insensitive, first match wins; a bind name with no matching parameter stops the bind with
// an error.
TUniParam* FindParam(const std::vector<TUniParam*>& params, const QString& name) {
    for (TUniParam* param : params) {
        if (param->Name.compare(name, Qt::CaseInsensitive) == 0) {
            return param;
        }
    }
    throw EUniError(0, QStringLiteral("Parameter '%1' not found").arg(name));
}

} // namespace

// Registration lets the connection call Detach on this statement when it closes.
TOracleStatement::TOracleStatement(TOracleConnection* connection) : FConnection(connection) {
    FConnection->Register(this);
}

TOracleStatement::~TOracleStatement() {
    Detach();
}

// Every server call goes through here, so a detached statement or a closed connection throws
// before any handle is used.
TOracleConnection& TOracleStatement::Connection() const {
    if (FConnection == nullptr) {
        throw EUniError(0, QStringLiteral("Connection is not open"));
    }
    FConnection->RequireOpen();
    return *FConnection;
}

// Unprepare must run before FConnection is cleared, because it releases the server statement only
// while the connection is still known; a second call returns at once.
void TOracleStatement::Detach() {
    if (FConnection == nullptr) {
        return;
    }
    Unprepare();
    FConnection->Unregister(this);
    FConnection = nullptr;
}

bool TOracleStatement::IsDml() const {
    return FStatementType == OCI_STMT_INSERT || FStatementType == OCI_STMT_UPDATE ||
           FStatementType == OCI_STMT_DELETE || FStatementType == OCI_STMT_MERGE;
}

bool TOracleStatement::IsPlsql() const {
    return FStatementType == OCI_STMT_BEGIN || FStatementType == OCI_STMT_DECLARE;
}

// Any previous statement, cursor and binds are dropped first, so the bind list always belongs to
// the current text.
void TOracleStatement::Prepare(const QString& sql, const std::vector<TParamOccurrence>& occurrences) {
    Unprepare();
    TOracleConnection& connection = Connection();
    // The length passed is the UTF-8 byte count, not the QString character count.
    const QByteArray text = sql.toUtf8();
    connection.Check(connection.Api().StmtPrepare2(connection.SvcCtx(), &FStatement, connection.Error(),
                                                   reinterpret_cast<const OraText*>(text.constData()),
                                                   static_cast<ub4>(text.size()), nullptr, 0, OCI_NTV_SYNTAX,
                                                   OCI_DEFAULT));
    // The statement type read here drives IsQuery, IsDml and IsPlsql for the whole life of the
    // preparation.
    connection.Check(connection.Api().AttrGet(FStatement, OCI_HTYPE_STMT, &FStatementType, nullptr,
                                              OCI_ATTR_STMT_TYPE, connection.Error()));
    // Each name gets one bind however often it occurs: occurrences :A, :b, :a give two binds, A
    // and b.
    for (const TParamOccurrence& occurrence : occurrences) {
        const bool known = std::any_of(FBinds.begin(), FBinds.end(), [&](const auto& bind) {
            return bind->Name().compare(occurrence.Name, Qt::CaseInsensitive) == 0;
        });
        if (!known) {
            FBinds.push_back(std::make_unique<TOracleBind>(occurrence.Name));
        }
    }
}

// The cursor is reset before the statement it reads from is released, and LOBs are freed before
// the binds that own them are destroyed.
void TOracleStatement::Unprepare() {
    FCursor.reset();
    FreeLobs();
    FBinds.clear();
    // After Detach the connection is gone, so the handle is only forgotten; type and pointer are
    // cleared in either case.
    if (FStatement != nullptr && FConnection != nullptr) {
        FConnection->Api().StmtRelease(FStatement, FConnection->Error(), nullptr, 0, OCI_DEFAULT);
    }
    FStatement = nullptr;
    FStatementType = 0;
}

void TOracleStatement::FreeLobs() {
    for (auto& bind : FBinds) {
        bind->FreeLobs();
    }
}

// Binds rows first to first+count-1 of every parameter. The error names them 1-based: first 1000,
// count 1000 with 1500 values reports rows 1001 to 2000.
void TOracleStatement::BindParams(const std::vector<TUniParam*>& params, int first, int count) {
    TOracleConnection& connection = Connection();
    for (auto& bind : FBinds) {
        const TUniParam& param = *FindParam(params, bind->Name());
        if (first < 0 || param.ValueCount() < first + count) {
            throw EUniError(0, QStringLiteral("Parameter '%1' has %2 values; rows %3 to %4 were asked for")
                                   .arg(param.Name)
                                   .arg(param.ValueCount())
                                   .arg(first + 1)
                                   .arg(first + count));
        }
        bind->Fill(connection, param, first, count);
        bind->BindTo(connection, FStatement);
    }
}

// Queries ignore iterations and bind the single row at offset. For other statements at least one
// iteration runs.
void TOracleStatement::Execute(const std::vector<TUniParam*>& params, int iterations, int offset,
                               int fetchRows) {
    TOracleConnection& connection = Connection();
    if (FStatement == nullptr) {
        throw EUniError(0, QStringLiteral("Statement is not prepared"));
    }
    FCursor.reset();
    FRowsAffected = 0;
    FRowErrors.clear();
    FFirstRowErrorCode = 0;
    if (IsQuery()) {
        ExecuteQuery(params, offset, fetchRows);
        return;
    }
    const int total = std::max(iterations, 1);
    // Per-row errors only where the server supports them, and only when there is more than one row.
    const bool batchErrors = IsDml() && total > 1;
    // 2500 iterations run as chunks of 1000, 1000 and 500 rows, starting at offset, offset+1000
    // and offset+2000.
    for (int done = 0; done < total;) {
        const int count = std::min(total - done, MaxBatchRows);
        try {
            BindParams(params, offset + done, count);
            ExecuteBatch(count, offset + done, batchErrors);
        } catch (...) {
            FreeLobs();
            throw;
        }
        FreeLobs();
        done += count;
    }
    if (IsDml() || IsPlsql()) {
        // Commit and the row-error throw come after all chunks, so row errors from every chunk are
        // gathered before the first one is reported.
        connection.AutoCommit(); // the rows that did not fail are written
    }
    if (!FRowErrors.empty()) {
        throw EUniError(FFirstRowErrorCode, FRowErrors.front().second);
    }
}

// firstIndex is the parameter row of this chunk's first iteration and is only used to place row
// errors.
void TOracleStatement::ExecuteBatch(int count, int firstIndex, bool batchErrors) {
    TOracleConnection& connection = Connection();
    const TOciApi& api = connection.Api();
    const sword rc =
        api.StmtExecute(connection.SvcCtx(), FStatement, connection.Error(), static_cast<ub4>(count), 0,
                        nullptr, nullptr, batchErrors ? OCI_BATCH_ERRORS : OCI_DEFAULT);
    if (rc != OCI_SUCCESS && rc != OCI_SUCCESS_WITH_INFO) {
        throw connection.ErrorOf(connection.Error(), OCI_HTYPE_ERROR, rc);
    }
    // Without per-row errors, other informational results count as success; only a stored unit
    // compiled with errors is raised.
    if (rc == OCI_SUCCESS_WITH_INFO && !batchErrors) {
        // A stored unit created with compilation errors is not a success.
        EUniError warning = connection.ErrorOf(connection.Error(), OCI_HTYPE_ERROR, rc);
        if (warning.ErrorCode() == CompiledWithErrors) {
            throw warning;
        }
    }
    ub4 rows = 0;
    connection.Check(
        api.AttrGet(FStatement, OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROW_COUNT, connection.Error()));
    FRowsAffected += rows;
    // Under OCI_BATCH_ERRORS a with-info result is the signal that some rows failed while the rest
    // ran.
    if (batchErrors && rc == OCI_SUCCESS_WITH_INFO) {
        CollectRowErrors(firstIndex);
    }
}

void TOracleStatement::CollectRowErrors(int firstIndex) {
    TOracleConnection& connection = Connection();
    const TOciApi& api = connection.Api();
    ub4 errors = 0;
    connection.Check(api.AttrGet(FStatement, OCI_HTYPE_STMT, &errors, nullptr, OCI_ATTR_NUM_DML_ERRORS,
                                 connection.Error()));
    if (errors == 0) {
        return;
    }
    // A separate error handle receives each row error in turn.
    OCIError* rowError = nullptr;
    const sword rc =
        api.HandleAlloc(connection.Env(), reinterpret_cast<void**>(&rowError), OCI_HTYPE_ERROR, 0, nullptr);
    if (rc != OCI_SUCCESS) {
        throw connection.ErrorOf(connection.Env(), OCI_HTYPE_ENV, rc);
    }
    // The guard frees that handle when the function leaves, also when a Check below throws.
    struct TGuard {
        const TOciApi& Api;
        OCIError* Handle;
        ~TGuard() { Api.HandleFree(Handle, OCI_HTYPE_ERROR); }
    } guard{api, rowError};
    for (ub4 i = 0; i < errors; ++i) {
        connection.Check(api.ParamGet(connection.Error(), OCI_HTYPE_ERROR, connection.Error(),
                                      reinterpret_cast<void**>(&rowError), i));
        ub4 rowOffset = 0;
        connection.Check(api.AttrGet(rowError, OCI_HTYPE_ERROR, &rowOffset, nullptr, OCI_ATTR_DML_ROW_OFFSET,
                                     connection.Error()));
        const EUniError error = connection.ErrorOf(rowError, OCI_HTYPE_ERROR, OCI_ERROR);
        // The code kept is the one of the first error over all chunks of the Execute, since the
        // list is only cleared there.
        if (FRowErrors.empty()) {
            FFirstRowErrorCode = error.ErrorCode();
        }
        // The row offset is relative to this chunk; adding firstIndex gives the parameter row,
        // e.g. offset 7 in the chunk starting at 2000 becomes 2007.
        FRowErrors.emplace_back(firstIndex + static_cast<int>(rowOffset), error.Message());
    }
}

void TOracleStatement::ExecuteQuery(const std::vector<TUniParam*>& params, int offset, int fetchRows) {
    TOracleConnection& connection = Connection();
    const TOciApi& api = connection.Api();
    try {
        BindParams(params, offset, 1);
        // Prefetch is at least one row, even for fetchRows of zero or less.
        ub4 prefetch = static_cast<ub4>(std::max(fetchRows, 1));
        connection.Check(api.AttrSet(FStatement, OCI_HTYPE_STMT, &prefetch, sizeof(prefetch),
                                     OCI_ATTR_PREFETCH_ROWS, connection.Error()));
        // Zero iterations for a query: executing only opens the result, and rows come later
        // through the cursor.
        connection.Check(api.StmtExecute(connection.SvcCtx(), FStatement, connection.Error(), 0, 0, nullptr,
                                         nullptr, OCI_DEFAULT));
        FCursor = std::make_unique<TOracleCursor>(connection, FStatement, fetchRows);
    } catch (...) {
        FreeLobs();
        throw;
    }
    FreeLobs();
}

// The server parses the query and tells its columns without running it; other statements have none.
bool TOracleStatement::DescribeOnly() {
    if (FStatement == nullptr) {
        throw EUniError(0, QStringLiteral("Statement is not prepared"));
    }
    FCursor.reset();
    if (!IsQuery()) {
        return true;
    }
    TOracleConnection& connection = Connection();
    connection.Check(connection.Api().StmtExecute(connection.SvcCtx(), FStatement, connection.Error(), 0, 0,
                                                  nullptr, nullptr, OCI_DESCRIBE_ONLY));
    // The cursor wraps the described statement so that Fields can report the columns; no rows are
    // fetched.
    FCursor = std::make_unique<TOracleCursor>(connection, FStatement, 1, true);
    return true;
}

const std::vector<TFieldDef>& TOracleStatement::Fields() const {
    return FCursor ? FCursor->Fields() : NoFields;
}

// Without a result set there is nothing to read, so this answers false instead of throwing.
bool TOracleStatement::Fetch() {
    return FCursor && FCursor->Fetch();
}

const TOracleCursor& TOracleStatement::Cursor() const {
    if (!FCursor) {
        throw EUniError(0, QStringLiteral("No open result set"));
    }
    return *FCursor;
}
