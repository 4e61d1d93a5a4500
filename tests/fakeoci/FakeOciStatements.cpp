// Statements of the fake client: prepare, named binds, execution (with array DML and scripted row
// errors), describe, defines and fetch.

#include "FakeOciRun.h"
#include "FakeOciState.h"

#include <QJsonArray>
#include <QJsonObject>
#include <functional>

using namespace fake;

namespace {

// Largest iteration count RunStatement accepts for a statement that is not a query; 0 is refused
// there too, while queries must pass exactly 0.
constexpr ub4 MaxIterations = 32767;

// The statement types whose iterations change rows. They alone may use OCI_BATCH_ERRORS, their
// scripted rowCount defaults to 1 per iteration, and a written row marks the service context as
// holding pending work.
bool IsDml(ub2 type) {
    return type == OCI_STMT_INSERT || type == OCI_STMT_UPDATE || type == OCI_STMT_DELETE ||
           type == OCI_STMT_MERGE;
}

// DDL runs with its placeholders cleared, and any pending work is committed implicitly before it
// runs.
bool IsDdl(ub2 type) {
    return type == 5 || type == 6 || type == 7; // CREATE, DROP, ALTER
}

// The only external types OCIBindByName2 accepts; any other dty is a violation.
bool IsBindType(ub2 dty) {
    for (ub2 t : {SQLT_CHR, SQLT_INT, SQLT_FLT, SQLT_BDOUBLE, SQLT_DAT, SQLT_BIN, SQLT_CLOB, SQLT_BLOB}) {
        if (t == dty) {
            return true;
        }
    }
    return false;
}

// Drops the leading ":" and upper-cases, removing surrounding quotes first, so ":ab" and ":\"ab\""
// both give "AB" to look up in the upper-case placeholder list. The size check keeps a lone '"'
// from counting as a quoted name.
QString PlaceholderName(const QByteArray& placeholder) {
    QString name = QString::fromUtf8(placeholder.mid(1));
    if (name.startsWith('"') && name.endsWith('"') && name.size() >= 2) {
        return name.mid(1, name.size() - 2).toUpper();
    }
    return name.toUpper();
}

// Logs every bound element of the rows; returns a problem text for the first malformed one. With the
// log off only what needs no text is checked, so that the fake costs little beside the client.
QString LogBinds(const Stmt& stmt, ub4 first, ub4 count) {
    // Without logging only CheckBind runs, so no value texts are built; here the rows are walked
    // per placeholder rather than per row.
    if (!Logging()) {
        for (const QString& name : stmt.placeholders) {
            const Bind& bind = *stmt.binds.at(name);
            for (ub4 i = 0; i < count; ++i) {
                if (QString problem = CheckBind(bind, first + i); !problem.isEmpty()) {
                    return problem;
                }
            }
        }
        return QString();
    }
    // Rows are the outer loop, so the log lists every placeholder of one row before the next. The
    // i in the log line counts from first, not from the absolute element.
    for (ub4 i = 0; i < count; ++i) {
        for (const QString& name : stmt.placeholders) {
            QString problem;
            const QString value = RenderBind(*stmt.binds.at(name), first + i, problem);
            if (!problem.isEmpty()) {
                return problem;
            }
            Log(QStringLiteral("bind %1 :%2 %3").arg(i).arg(name, value));
        }
    }
    return QString();
}

// Checks run in this order: iteration count, the bind element at rowoff, the scripted error, then
// the result from the catalog or the script. The statement's state changes only once a result is
// in hand.
sword OpenQuery(Stmt* stmt, ub4 iters, ub4 rowoff, Error* err) {
    if (iters != 0) {
        return Violation(err, QStringLiteral("query executed with %1 iterations; queries take 0").arg(iters));
    }
    Log(QStringLiteral("execute iters=0"));
    if (const QString problem = LogBinds(*stmt, rowoff, 1); !problem.isEmpty()) {
        return Violation(err, problem);
    }
    // A scripted "error" wins over both the script's rows and the catalog.
    if (stmt->script.contains("error")) {
        return Fail(err, ParseError(stmt->script.value("error").toString()));
    }
    std::vector<Column> columns;
    std::vector<Row> rows;
    // OCIStmtPrepare2 sets plan only when no script entry matched, so the catalog and the script
    // never both answer one statement. A parse error the planner kept is reported here, at
    // execution.
    if (stmt->plan) {
        const auto error =
            stmt->plan->parseError ? stmt->plan->parseError : RunCatalogQuery(*stmt, rowoff, columns, rows);
        if (error) {
            return Fail(err, *error);
        }
    } else {
        columns = ScriptColumns(stmt->script);
        rows = ScriptRows(stmt->script);
    }
    // A new result may have other columns, so earlier define handles are released. The client must
    // define again before fetching, because fetch requires one define per column.
    for (Object* object : Descendants(stmt)) {
        if (object->type == OCI_HTYPE_DEFINE && !object->descriptor) {
            Release(object);
        }
    }
    // The map still holds pointers to the released defines, so it is emptied at once.
    stmt->defines.clear();
    stmt->columns = std::move(columns);
    stmt->rows = std::move(rows);
    stmt->nextRow = 0;
    stmt->rowsFetched = 0;
    stmt->queryOpen = true;
    return OCI_SUCCESS;
}

// A describe-only execution: the query's columns, no rows, and nothing run.
sword DescribeQuery(Stmt* stmt, ub4 iters, Error* err) {
    // Columns come from the script. When the catalog plans the statement, RunCatalogQuery fills
    // stmt->columns instead, and its rows are thrown away.
    if (stmt->stmtType != OCI_STMT_SELECT || iters != 0) {
        return Violation(err, "a describe-only execution takes a query and 0 iterations");
    }
    Log(QStringLiteral("describe"));
    if (stmt->script.contains("error")) {
        return Fail(err, ParseError(stmt->script.value("error").toString()));
    }
    stmt->defines.clear();
    stmt->columns = ScriptColumns(stmt->script);
    if (stmt->plan) {
        std::vector<Row> rows;
        const auto error =
            stmt->plan->parseError ? stmt->plan->parseError : RunCatalogQuery(*stmt, 0, stmt->columns, rows);
        if (error) {
            return Fail(err, *error);
        }
    }
    // queryOpen stays true but describedOnly makes define and fetch refuse the statement until it
    // is executed again.
    stmt->rows.clear();
    stmt->nextRow = 0;
    stmt->rowsFetched = 0;
    stmt->queryOpen = true;
    stmt->describedOnly = true;
    return OCI_SUCCESS;
}

// One iteration of a statement: its error, or the rows it changed.
using Iteration = std::function<std::optional<ErrorRecord>(ub4 i, ub4& changed)>;

// Counts successful iterations in written and their changed rows in changedRows. For example, with
// 3 iterations and the second failing without batch errors: rowCount is the first one's count,
// iterationsSoFar grows by 2, and the call fails. With batch errors the failure is kept at offset
// 1, the third still runs, and the call returns ORA-24381 with info.
sword RunRows(Stmt* stmt, ub4 iters, ub4 mode, Error* err, const Iteration& iteration) {
    const bool batchErrors = (mode & OCI_BATCH_ERRORS) != 0;
    ub4 written = 0, changedRows = 0;
    for (ub4 i = 0; i < iters; ++i) {
        ub4 changed = 0;
        const std::optional<ErrorRecord> record = iteration(i, changed);
        if (!record) {
            ++written;
            changedRows += changed;
            continue;
        }
        Log(QStringLiteral("row-error %1 %2").arg(i).arg(record->message));
        // Here rowCount keeps the 0 OCIStmtExecute set, and FailCall drops the link and rolls back
        // the open work.
        if (IsLinkLossCode(record->code)) {
            // The whole call fails, batch errors or not: nothing of it reached the database.
            stmt->iterationsSoFar += i + 1;
            return FailCall(err, stmt->svc, *record);
        }
        // Without batch errors, the iterations before the failing one stay done: their rows count
        // in rowCount, and any written row marks pending work.
        if (!batchErrors) {
            stmt->rowCount = changedRows;
            stmt->iterationsSoFar += i + 1;
            stmt->svc->pendingWork = stmt->svc->pendingWork || written > 0;
            return Fail(err, *record);
        }
        err->batch.emplace_back(i, *record);
    }
    // Every iteration is counted so that scripted rowErrors keys keep counting across executions
    // of the statement.
    stmt->iterationsSoFar += iters;
    stmt->rowCount = changedRows;
    // OCIStmtExecute cleared err->batch, so numErrors counts only this execution's refused rows.
    stmt->numErrors = static_cast<ub4>(err->batch.size());
    // Only DML and PL/SQL blocks mark pending work on success; other statements leave the flag as
    // it was.
    if (IsDml(stmt->stmtType) || stmt->stmtType == OCI_STMT_BEGIN || stmt->stmtType == OCI_STMT_DECLARE) {
        stmt->svc->pendingWork = stmt->svc->pendingWork || written > 0;
    }
    if (!err->batch.empty()) {
        // The per-row errors stay in batch for the client to read by offset; the call itself
        // reports ORA-24381.
        err->last = ErrorRecord{24381, "ORA-24381: error(s) in array DML"};
        return OCI_SUCCESS_WITH_INFO;
    }
    return OCI_SUCCESS;
}

// The iterations the script answers: its row errors, and its row count for the others.
Iteration ScriptIteration(const Stmt* stmt) {
    // Keys of rowErrors are absolute row numbers. first is iterationsSoFar when the iteration is
    // built, so after two executions of 2 rows each, first is 4, and key "5" refuses i = 1 of the
    // third execution.
    const QJsonObject rowErrors = stmt->script.value("rowErrors").toObject();
    // rowCount defaults to 1 row per iteration for DML and 0 for anything else.
    const ub4 perRow = static_cast<ub4>(stmt->script.value("rowCount").toInt(IsDml(stmt->stmtType) ? 1 : 0));
    const qint64 first = stmt->iterationsSoFar;
    return [rowErrors, perRow, first](ub4 i, ub4& changed) -> std::optional<ErrorRecord> {
        if (!rowErrors.isEmpty()) { // the key text only where the script names refused rows
            const QString key = QString::number(first + i);
            if (rowErrors.contains(key)) {
                return ParseError(rowErrors.value(key).toString());
            }
        }
        changed = perRow;
        return std::nullopt;
    };
}

// A non-DML statement runs once through the catalog whatever iters is, bypassing RunRows, so its
// rowCount, iterationsSoFar and pending work are left alone. DML runs row by row on bind element
// rowoff + i.
sword RunCatalog(Stmt* stmt, ub4 iters, ub4 rowoff, ub4 mode, Error* err) {
    if (stmt->plan->parseError) {
        return Fail(err, *stmt->plan->parseError);
    }
    if (!IsDml(stmt->stmtType)) {
        const auto error = RunCatalogOnce(*stmt);
        return error ? Fail(err, *error) : OCI_SUCCESS;
    }
    return RunRows(stmt, iters, mode, err, [stmt, rowoff](ub4 i, ub4& changed) {
        return RunCatalogIteration(*stmt, rowoff + i, changed);
    });
}

// Checks and steps run in this order: iteration bounds, batch errors only for DML, the bind
// elements rowoff to rowoff + iters − 1, the scripted error, implicit commit for DDL, the run, the
// scripted warning, and commit on success.
sword RunStatement(Stmt* stmt, ub4 iters, ub4 rowoff, ub4 mode, Error* err) {
    if (iters < 1 || iters > MaxIterations) {
        return Violation(err, QStringLiteral("%1 iterations for a statement that is not a query").arg(iters));
    }
    if ((mode & OCI_BATCH_ERRORS) && !IsDml(stmt->stmtType)) {
        return Violation(err, "OCI_BATCH_ERRORS is only for INSERT, UPDATE, DELETE and MERGE");
    }
    Log(QStringLiteral("execute iters=%1%2%3")
            .arg(iters)
            .arg(mode & OCI_BATCH_ERRORS ? " batch-errors" : "")
            .arg(mode & OCI_COMMIT_ON_SUCCESS ? " commit-on-success" : ""));
    if (const QString problem = LogBinds(*stmt, rowoff, iters); !problem.isEmpty()) {
        return Violation(err, problem);
    }
    if (stmt->script.contains("error")) {
        return Fail(err, ParseError(stmt->script.value("error").toString()));
    }
    // This clears pendingWork and logs before the DDL runs, whether or not the DDL then succeeds.
    if (IsDdl(stmt->stmtType) && stmt->svc->pendingWork) {
        Log(QStringLiteral("implicit-commit"));
        stmt->svc->pendingWork = false;
    }
    sword rc = stmt->plan ? RunCatalog(stmt, iters, rowoff, mode, err)
                          : RunRows(stmt, iters, mode, err, ScriptIteration(stmt));
    // The warning replaces only a plain success; an ORA-24381 from batch errors is kept.
    if (rc == OCI_SUCCESS && stmt->script.contains("warning")) {
        err->last = ParseError(stmt->script.value("warning").toString());
        rc = OCI_SUCCESS_WITH_INFO;
    }
    // The commit also follows OCI_SUCCESS_WITH_INFO, so with batch errors the rows that went
    // through are committed.
    if (rc != OCI_ERROR && (mode & OCI_COMMIT_ON_SUCCESS)) {
        stmt->svc->pendingWork = false;
        Catalog::Get().Commit();
        Log(QStringLiteral("commit"));
    }
    return rc;
}

} // namespace

// Handle and mode checks come before the lost-link check, so ORA-03114 is given only for a call
// that is otherwise valid.
sword OCIStmtPrepare2(OCISvcCtx* svchp, OCIStmt** stmthp, OCIError* errhp, const OraText* stmttext,
                      ub4 stmt_len, const OraText* key, ub4 keylen, ub4 language, ub4 mode) {
    Error* err = As<Error>(errhp, OCI_HTYPE_ERROR);
    SvcCtx* svc = As<SvcCtx>(svchp, OCI_HTYPE_SVCCTX);
    if (err == nullptr || svc == nullptr || svc->session == nullptr || !svc->session->begun ||
        stmthp == nullptr) {
        return Violation(err, "OCIStmtPrepare2 needs a logged-on service context");
    }
    if (language != OCI_NTV_SYNTAX || mode != OCI_DEFAULT || key != nullptr || keylen != 0 ||
        stmttext == nullptr || stmt_len == 0) {
        return Violation(err, "OCIStmtPrepare2 takes OCI_NTV_SYNTAX, OCI_DEFAULT, no key and a text");
    }
    if (LinkLost(svc)) {
        return NotConnected(err);
    }
    const QByteArray text(reinterpret_cast<const char*>(stmttext), static_cast<qsizetype>(stmt_len));
    Log(QStringLiteral("prepare ") + Escape(text));
    // stmt_len must leave out the terminating NUL; any NUL inside the text is a violation.
    if (text.contains('\0')) {
        return Violation(err, "statement text passed with its terminating NUL");
    }
    auto* stmt = new Stmt;
    stmt->svc = svc;
    stmt->sql = QString::fromUtf8(text);
    stmt->placeholders = Placeholders(stmt->sql);
    stmt->stmtType = StatementType(stmt->sql);
    // The script is matched first, and the catalog plans the statement only when no entry matched.
    stmt->script = MatchStatement(stmt->sql);
    if (stmt->script.isEmpty()) {
        stmt->plan = PlanStatement(*stmt);
    }
    // The statement is tracked under its service context, so releasing that context frees the
    // statement along with everything under it.
    Track(stmt, OCI_HTYPE_STMT, false, svc);
    *stmthp = reinterpret_cast<OCIStmt*>(stmt);
    return OCI_SUCCESS;
}

// Parameter descriptors still live are reported as violations, but the release goes on, frees them
// with the binds and defines, and returns success.
sword OCIStmtRelease(OCIStmt* stmthp, OCIError* errhp, const OraText*, ub4, ub4 mode) {
    Error* err = As<Error>(errhp, OCI_HTYPE_ERROR);
    Stmt* stmt = As<Stmt>(stmthp, OCI_HTYPE_STMT);
    if (err == nullptr || stmt == nullptr || mode != OCI_DEFAULT) {
        return Violation(err, "OCIStmtRelease of something that is not a live statement");
    }
    for (Object* object : Descendants(stmt)) {
        if (object->descriptor && object->type == OCI_DTYPE_PARAM) {
            Violation(err, "parameter descriptor not freed before its statement was released");
        }
    }
    Release(stmt);
    return OCI_SUCCESS;
}

sword OCIBindByName2(OCIStmt* stmtp, OCIBind** bindpp, OCIError* errhp, const OraText* placeholder,
                     sb4 placeh_len, void* valuep, sb8 value_sz, ub2 dty, void* indp, ub4* alenp, ub2*,
                     ub4 maxarr_len, ub4* curelep, ub4 mode) {
    Error* err = As<Error>(errhp, OCI_HTYPE_ERROR);
    Stmt* stmt = As<Stmt>(stmtp, OCI_HTYPE_STMT);
    if (err == nullptr || stmt == nullptr || bindpp == nullptr || placeholder == nullptr || placeh_len < 2) {
        return Violation(err,
                         "OCIBindByName2 needs a live statement, a bind handle pointer and a placeholder");
    }
    const QByteArray text(reinterpret_cast<const char*>(placeholder), placeh_len);
    if (text.contains('\0') || !text.startsWith(':')) {
        return Violation(err, "placeholder must be \":name\" given by its length, without NUL");
    }
    // Arrays come only through the iteration count: maxarr_len must be 0 and curelep null. CHR and
    // BIN need a length array. LOB binds pass a locator pointer, so value_sz must be the size of a
    // pointer.
    if (valuep == nullptr || value_sz <= 0 || !IsBindType(dty) || indp == nullptr || maxarr_len != 0 ||
        curelep != nullptr || mode != OCI_DEFAULT ||
        ((dty == SQLT_CHR || dty == SQLT_BIN) && alenp == nullptr) ||
        ((dty == SQLT_CLOB || dty == SQLT_BLOB) && value_sz != static_cast<sb8>(sizeof(void*)))) {
        return Violation(
            err, QStringLiteral("bind %1: buffer, size %2, type %3, indicators, lengths, maxarr_len %4 "
                                "and mode must be valid for DML arrays")
                     .arg(QString::fromUtf8(text))
                     .arg(value_sz)
                     .arg(dty)
                     .arg(maxarr_len));
    }
    const QString name = PlaceholderName(text);
    // An unknown name is a server error (ORA-01036), not a violation, matching what a client sees.
    if (!stmt->placeholders.contains(name)) {
        return Fail(err, 1036, "illegal variable name/number");
    }
    // Binding a name again reuses its handle. A non-null *bindpp must be that same handle; on a
    // first bind it must not be any live bind handle.
    Bind* bind = stmt->binds.count(name) ? stmt->binds[name] : nullptr;
    if (*bindpp != nullptr && As<Bind>(*bindpp, OCI_HTYPE_BIND) != bind) {
        return Violation(err, "bind handle passed in belongs to another placeholder or statement");
    }
    if (bind == nullptr) {
        bind = new Bind;
        Track(bind, OCI_HTYPE_BIND, false, stmt);
        stmt->binds[name] = bind;
    }
    bind->name = name;
    bind->value = valuep;
    bind->valueSize = value_sz;
    bind->dty = dty;
    bind->ind = static_cast<sb2*>(indp);
    bind->alen = alenp;
    bind->form = SQLCS_IMPLICIT; // a new bind takes its form again
    *bindpp = reinterpret_cast<OCIBind*>(bind);
    return OCI_SUCCESS;
}

// The statement's result state is reset before the lost-link check, so a failed execution leaves
// no old row count, batch errors or open query behind.
sword OCIStmtExecute(OCISvcCtx* svchp, OCIStmt* stmtp, OCIError* errhp, ub4 iters, ub4 rowoff,
                     const OCISnapshot* snap_in, OCISnapshot* snap_out, ub4 mode) {
    Error* err = As<Error>(errhp, OCI_HTYPE_ERROR);
    Stmt* stmt = As<Stmt>(stmtp, OCI_HTYPE_STMT);
    if (err == nullptr || stmt == nullptr || stmt->svc != As<SvcCtx>(svchp, OCI_HTYPE_SVCCTX) ||
        snap_in != nullptr || snap_out != nullptr) {
        return Violation(err, "OCIStmtExecute needs the statement's own service context and no snapshots");
    }
    if ((mode & ~(OCI_BATCH_ERRORS | OCI_COMMIT_ON_SUCCESS | OCI_DESCRIBE_ONLY)) != 0) {
        return Violation(err, QStringLiteral("execute mode %1 is not supported").arg(mode));
    }
    err->batch.clear();
    stmt->numErrors = 0;
    stmt->rowCount = 0;
    stmt->queryOpen = false;
    stmt->describedOnly = false;
    if (LinkLost(stmt->svc)) {
        return NotConnected(err);
    }
    // The round trip and the fault counting come before the describe branch, so describe-only
    // executions count as "execute" calls in the script's faults.
    RoundTrip();
    if (const auto fault = CallFault("execute")) {
        Log(QStringLiteral("execute-error ") + fault->message);
        return FailCall(err, stmt->svc, *fault);
    }
    if ((mode & OCI_DESCRIBE_ONLY) != 0) {
        return DescribeQuery(stmt, iters, err);
    }
    // DDL takes no binds (":NEW" in a trigger body is no placeholder).
    if (IsDdl(stmt->stmtType)) {
        // The placeholders are cleared on the statement for good, so later binds by name fail with
        // ORA-01036.
        stmt->placeholders.clear();
    }
    // The missing-bind error comes after fault counting, so a scripted execute fault wins over it.
    for (const QString& name : stmt->placeholders) {
        if (!stmt->binds.count(name)) {
            return Fail(err, 1008, "not all variables bound");
        }
    }
    if (stmt->stmtType == OCI_STMT_SELECT) {
        return OpenQuery(stmt, iters, rowoff, err);
    }
    return RunStatement(stmt, iters, rowoff, mode, err);
}

sword OCIDefineByPos2(OCIStmt* stmtp, OCIDefine** defnpp, OCIError* errhp, ub4 position, void* valuep,
                      sb8 value_sz, ub2 dty, void* indp, ub4* rlenp, ub2* rcodep, ub4 mode) {
    Error* err = As<Error>(errhp, OCI_HTYPE_ERROR);
    Stmt* stmt = As<Stmt>(stmtp, OCI_HTYPE_STMT);
    // Defines are allowed only after an execution that opened a query with rows to fetch; position
    // is 1-based, up to the column count.
    if (err == nullptr || stmt == nullptr || defnpp == nullptr || !stmt->queryOpen || stmt->describedOnly) {
        return Violation(err, "OCIDefineByPos2 needs an executed query");
    }
    if (position < 1 || position > stmt->columns.size() || valuep == nullptr || value_sz <= 0 ||
        indp == nullptr || mode != OCI_DEFAULT) {
        return Violation(
            err, QStringLiteral("define of position %1: buffer, size %2, indicators and mode must be valid")
                     .arg(position)
                     .arg(value_sz));
    }
    auto* define = new Define;
    define->value = valuep;
    define->valueSize = value_sz;
    define->dty = dty;
    define->ind = static_cast<sb2*>(indp);
    define->rlen = rlenp;
    define->rcode = rcodep;
    // The new define is tracked before the old one at this position is released, and it then
    // replaces the old one in the map.
    Track(define, OCI_HTYPE_DEFINE, false, stmt);
    if (stmt->defines.count(position)) {
        Release(stmt->defines[position]);
    }
    stmt->defines[position] = define;
    *defnpp = reinterpret_cast<OCIDefine*>(define);
    return OCI_SUCCESS;
}

sword OCIStmtFetch2(OCIStmt* stmtp, OCIError* errhp, ub4 nrows, ub2 orientation, sb4 fetchOffset, ub4 mode) {
    Error* err = As<Error>(errhp, OCI_HTYPE_ERROR);
    Stmt* stmt = As<Stmt>(stmtp, OCI_HTYPE_STMT);
    if (err == nullptr || stmt == nullptr || !stmt->queryOpen || stmt->describedOnly ||
        orientation != OCI_FETCH_NEXT || fetchOffset != 0 || mode != OCI_DEFAULT) {
        return Violation(err,
                         "OCIStmtFetch2 needs an executed query, OCI_FETCH_NEXT, offset 0 and OCI_DEFAULT");
    }
    // The link check comes first, so even a cancel on a dropped link fails with ORA-03114.
    if (LinkLost(stmt->svc)) {
        return NotConnected(err);
    }
    if (nrows != 0) {
        RoundTrip();
        if (const auto fault = CallFault("fetch")) {
            Log(QStringLiteral("fetch-error ") + fault->message);
            return FailCall(err, stmt->svc, *fault);
        }
    }
    // nrows 0 cancels: the query closes with no round trip and no fault counted.
    if (nrows == 0) {
        Log(QStringLiteral("cancel"));
        stmt->queryOpen = false;
        return OCI_SUCCESS;
    }
    // Defines are keyed by positions 1 to the column count and a redefine replaces its entry, so
    // equal sizes mean every column is defined.
    if (stmt->defines.size() != stmt->columns.size()) {
        return Violation(err, "fetch before every column was defined");
    }
    // For example, with 5 rows, nextRow 4 and nrows 3, count is 1 and the call ends with
    // OCI_NO_DATA. r is the buffer element each define receives.
    const std::size_t count = std::min<std::size_t>(nrows, stmt->rows.size() - stmt->nextRow);
    bool truncated = false;
    for (std::size_t r = 0; r < count; ++r) {
        const Row& row = stmt->rows[stmt->nextRow + r];
        for (std::size_t c = 0; c < stmt->columns.size(); ++c) {
            // A scripted row shorter than the columns gives nulls for the rest.
            const std::optional<QString> value = c < row.size() ? row[c] : std::nullopt;
            const auto problem =
                WriteDefine(stmt->columns[c], value, *stmt->defines[static_cast<ub4>(c + 1)], r, truncated);
            // A bad define buffer stops the fetch before nextRow moves, so the same rows come
            // again on the next call.
            if (problem) {
                return Violation(err, *problem);
            }
        }
    }
    stmt->nextRow += count;
    stmt->rowsFetched = static_cast<ub4>(count);
    Log(QStringLiteral("fetch rows=%1").arg(count));
    // Truncation outranks OCI_NO_DATA: a short last fetch that truncated returns with info, and
    // rowsFetched gives its count.
    if (truncated) {
        err->last = ErrorRecord{1406, "ORA-01406: fetched column value was truncated"};
        return OCI_SUCCESS_WITH_INFO;
    }
    return count < nrows ? OCI_NO_DATA : OCI_SUCCESS;
}
