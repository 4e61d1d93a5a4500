/*
 * Runs MySQL statements either as plain text queries or, when parameter occurrences exist, as
 * native prepared statements with each occurrence rewritten to "?". Execute picks the path and
 * opens any result set through OpenTextResult or OpenStatementResult. Fetch then serves rows from
 * the spill buffer first and the library second, until FinishResult closes the set. While a result
 * streams, the statement claims the connection's link; FinishWire releases the link and drains
 * further result sets so the next command can run. SpillRest lets another statement take the link
 * early by copying the unread rows into FSpill.
 */
#include "dac/mysql/UMysqlStatement.h"

#include "dac/UUniError.h"
#include "dac/mysql/UMysqlConnection.h"
#include "dac/mysql/UMysqlFetchBuffers.h"
#include "dac/mysql/UMysqlParamBinder.h"

#include <errmsg.h>
#include <mysql.h>

namespace {

// The first word of a statement, lower-cased, after blanks and comments.
QString FirstKeyword(const QString& sql) {
    qsizetype i = 0;
    while (i < sql.size()) {
        if (sql[i].isSpace() || sql[i] == u'(') {
            ++i;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 2;
        } else if (sql.mid(i, 2) == QLatin1String("--") || sql[i] == u'#') {
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? sql.size() : end + 1;
        } else {
            break;
        }
    }
    qsizetype end = i;
    while (end < sql.size() && sql[end].isLetter()) {
        ++end;
    }
    // Only letters are taken, so text starting with a non-letter gives an empty word.
    return sql.mid(i, end - i).toLower();
}

// MariaDB runs array binding for data changes only.
bool SupportsArrayBinding(const QString& sql) {
    const QString word = FirstKeyword(sql);
    return word == QLatin1String("insert") || word == QLatin1String("replace") ||
           word == QLatin1String("update") || word == QLatin1String("delete");
}

// Occurrences must be in ascending position order; each one is replaced by "?". For example,
// "a=:x" with an occurrence at position 2 of length 2 becomes "a=?".
QByteArray WithPlaceholders(const QString& sql, const std::vector<TParamOccurrence>& occurrences) {
    QString text;
    text.reserve(sql.size());
    qsizetype last = 0;
    for (const TParamOccurrence& occurrence : occurrences) {
        text += QStringView(sql).mid(last, occurrence.Position - last);
        text += u'?';
        last = occurrence.Position + occurrence.Length;
    }
    text += QStringView(sql).mid(last);
    return text.toUtf8();
}

} // namespace

TMysqlStatement::TMysqlStatement(TMysqlConnection& connection)
    : FConnection(&connection), FBinder(std::make_unique<TMysqlParamBinder>()),
      FBuffers(std::make_unique<TMysqlFetchBuffers>()) {
    // Registers with the connection; the destructor undoes this with DetachStatement.
    connection.AttachStatement(this);
}

TMysqlStatement::~TMysqlStatement() {
    // After Detach the connection pointer is null and every native handle is already freed, so
    // there is nothing left to do.
    if (FConnection == nullptr) {
        return;
    }
    CloseCursor();
    ReleaseNativeStatement();
    FConnection->DetachStatement(this);
}

TMysqlConnection& TMysqlStatement::Connection() const {
    if (FConnection == nullptr) {
        throw EUniError(CR_SERVER_GONE_ERROR, QStringLiteral("Connection is not open"));
    }
    return *FConnection;
}

void TMysqlStatement::Detach() {
    FSpill.Clear();
    FOnWireRow = false;
    FWireOpen = false;
    if (FResult != nullptr) {
        mysql_free_result(FResult);
        FResult = nullptr;
    }
    if (FStmt != nullptr) {
        mysql_stmt_close(FStmt);
        FStmt = nullptr;
    }
    FRowsPending = false;
    FConnection = nullptr;
}

void TMysqlStatement::Prepare(const QString& sql, const std::vector<TParamOccurrence>& occurrences) {
    CloseCursor();
    // The native handle is reused only when both the text and the number of occurrences are
    // unchanged; a changed count forces a new prepare, even for the same text.
    if (FStmt != nullptr && sql == FSql && occurrences.size() == FOccurrences.size()) {
        return; // the same text again: the server keeps it prepared
    }
    ReleaseNativeStatement();
    FSql = sql;
    FOccurrences = occurrences;
    // Text without parameters is only stored as bytes here; it runs later on the text protocol,
    // with no native statement.
    FNativeSql = occurrences.empty() ? sql.toUtf8() : WithPlaceholders(sql, occurrences);
    if (!occurrences.empty()) {
        PrepareNative();
    }
}

void TMysqlStatement::PrepareNative() {
    TMysqlConnection& connection = Connection();
    // Preparing talks to the server over the link, so the link is checked first.
    connection.CheckLinkFree(this);
    MYSQL* mysql = connection.Handle();
    FStmt = mysql_stmt_init(mysql);
    if (FStmt == nullptr) {
        connection.RaiseError();
    }
    if (mysql_stmt_prepare(FStmt, FNativeSql.constData(), static_cast<unsigned long>(FNativeSql.size())) !=
        0) {
        // Code and message are read before the handle is released, because the handle is gone
        // afterwards.
        const unsigned code = mysql_stmt_errno(FStmt);
        const QString message = QString::fromUtf8(mysql_stmt_error(FStmt));
        ReleaseNativeStatement();
        connection.RaiseError(code, message);
    }
}

void TMysqlStatement::Unprepare() {
    CloseCursor();
    ReleaseNativeStatement();
}

void TMysqlStatement::ReleaseNativeStatement() {
    if (FStmt != nullptr && FConnection != nullptr) {
        FConnection->CloseStatementHandle(FStmt);
    }
    FStmt = nullptr;
}

void TMysqlStatement::Execute(const std::vector<TUniParam*>& params, int iterations, int offset,
                              int fetchRows) {
    (void)fetchRows;
    CloseCursor();
    FRowsAffected = 0;
    FRowErrors.clear();
    FFields.clear();
    FKinds.clear();
    if (FOccurrences.empty()) {
        ExecuteText();
    } else {
        ExecutePrepared(params, iterations < 1 ? 1 : iterations, offset);
    }
}

void TMysqlStatement::ExecuteText() {
    TMysqlConnection& connection = Connection();
    connection.CheckLinkFree(this);
    MYSQL* mysql = connection.Handle();
    if (mysql_real_query(mysql, FNativeSql.constData(), static_cast<unsigned long>(FNativeSql.size())) != 0) {
        connection.RaiseError();
    }
    // A nonzero field count means the query produced a result set; otherwise only the affected
    // count is read, and any further results, such as those of a CALL, are drained.
    if (mysql_field_count(mysql) > 0) {
        OpenTextResult();
        return;
    }
    FRowsAffected = static_cast<qint64>(mysql_affected_rows(mysql));
    SkipMoreResults();
}

void TMysqlStatement::OpenTextResult() {
    TMysqlConnection& connection = Connection();
    MYSQL* mysql = connection.Handle();
    // With FetchAll the whole result is read into client memory and the link is free at once.
    // Otherwise rows are pulled one at a time and the link stays busy until the end, hence
    // ClaimLink.
    FResult = FFetchAll ? mysql_store_result(mysql) : mysql_use_result(mysql);
    if (FResult == nullptr) {
        connection.RaiseError();
    }
    Describe(FResult);
    FStatementRows = false;
    FRowsPending = true;
    FWireOpen = true;
    if (FFetchAll) {
        SkipMoreResults();
    } else {
        connection.ClaimLink(this);
    }
}

void TMysqlStatement::ExecutePrepared(const std::vector<TUniParam*>& params, int count, int offset) {
    Connection().CheckLinkFree(this);
    if (FStmt == nullptr) {
        PrepareNative();
    }
    // Array binding is used only for more than one iteration, on a connection that supports it,
    // and for INSERT, REPLACE, UPDATE or DELETE. For example, 10 iterations of a SELECT run as 10
    // separate executions.
    const bool bulk = count > 1 && Connection().BulkSupported() && SupportsArrayBinding(FSql);
    FBinder->Build(FOccurrences, params, offset, count, bulk);
    if (bulk) {
        ExecuteBulk(count);
    } else {
        ExecuteRows(count);
    }
    // Checked after execution: only the last iteration's result set can still be open, because
    // ExecuteRows frees the earlier ones.
    if (mysql_stmt_field_count(FStmt) > 0) {
        OpenStatementResult();
    }
}

void TMysqlStatement::ExecuteBulk(int count) {
    unsigned int size = static_cast<unsigned int>(count);
    // The array size is set to count for this one execution and reset to 0 afterwards, even on
    // failure, so that later single executions on the same handle are not taken as arrays.
    mysql_stmt_attr_set(FStmt, STMT_ATTR_ARRAY_SIZE, &size);
    const bool failed =
        mysql_stmt_bind_param(FStmt, FBinder->BindArray()) != 0 || mysql_stmt_execute(FStmt) != 0;
    size = 0;
    mysql_stmt_attr_set(FStmt, STMT_ATTR_ARRAY_SIZE, &size);
    if (failed) {
        RaiseStatementError();
    }
    FRowsAffected = static_cast<qint64>(mysql_stmt_affected_rows(FStmt));
}

void TMysqlStatement::ExecuteRows(int count) {
    for (int row = 0; row < count; ++row) {
        // Binds each row's parameters and executes. The first failure ends the loop by raising,
        // and the failing row index is recorded only for multi-row runs.
        if (mysql_stmt_bind_param(FStmt, FBinder->BindRow(row)) != 0 || mysql_stmt_execute(FStmt) != 0) {
            if (count > 1) {
                FRowErrors.emplace_back(row, QString::fromUtf8(mysql_stmt_error(FStmt)));
            }
            RaiseStatementError();
        }
        const my_ulonglong affected = mysql_stmt_affected_rows(FStmt);
        // The all-ones value means no count, so it is left out of the sum; counts of 1, 1 and none
        // total 2.
        if (affected != static_cast<my_ulonglong>(-1)) {
            FRowsAffected += static_cast<qint64>(affected);
        }
        const bool rows = mysql_stmt_field_count(FStmt) > 0;
        // Between iterations, any row result is freed and trailing results are drained so the next
        // execution can run. On the last iteration a row result is kept for OpenStatementResult,
        // and draining happens only when there are no rows.
        if (row + 1 < count && rows) {
            mysql_stmt_free_result(FStmt);
        }
        if (row + 1 < count || !rows) {
            SkipMoreResults();
        }
    }
}

void TMysqlStatement::OpenStatementResult() {
    TMysqlConnection& connection = Connection();
    FResult = mysql_stmt_result_metadata(FStmt);
    if (FResult == nullptr) {
        RaiseStatementError();
    }
    Describe(FResult);
    FStatementRows = true;
    FRowsPending = true;
    FWireOpen = true;
    if (!FBuffers->Bind(FStmt, FKinds)) {
        RaiseStatementError();
    }
    if (FFetchAll) {
        // Buffers the whole result on the client so that the link is free before the first fetch.
        if (mysql_stmt_store_result(FStmt) != 0) {
            RaiseStatementError();
        }
    } else {
        connection.ClaimLink(this);
    }
}

void TMysqlStatement::Describe(st_mysql_res* metadata) {
    const unsigned count = mysql_num_fields(metadata);
    const MYSQL_FIELD* fields = mysql_fetch_fields(metadata);
    const bool unicode = Connection().UseUnicode();
    FFields.reserve(count);
    FKinds.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        TMysqlColumn column = DescribeMysqlColumn(fields[i], unicode);
        FFields.push_back(std::move(column.Def));
        FKinds.push_back(column.Kind);
    }
}

// The server prepares the text (one statement only) and tells its result columns; nothing runs.
bool TMysqlStatement::DescribeOnly() {
    // Prepares natively even for text without parameters, because only a prepared handle reports
    // column metadata without running the query.
    CloseCursor();
    FFields.clear();
    FKinds.clear();
    if (FStmt == nullptr) {
        PrepareNative();
    }
    MYSQL_RES* metadata = mysql_stmt_result_metadata(FStmt);
    // Null metadata with no error means the statement yields no columns, and FFields stays empty.
    if (metadata == nullptr && mysql_stmt_errno(FStmt) != 0) {
        RaiseStatementError();
    }
    if (metadata != nullptr) {
        Describe(metadata);
        mysql_free_result(metadata);
    }
    if (FOccurrences.empty()) {
        ReleaseNativeStatement(); // a text without parameters runs as text
    }
    return true;
}

bool TMysqlStatement::Fetch() {
    // Spilled rows come first, then the library; once both are used up, the result is finished and
    // the link is released.
    if (!FRowsPending) {
        return false;
    }
    if (FSpill.Active()) {
        if (FSpill.Next()) {
            return true;
        }
        // The buffer is empty; if the wire is still open, because SpillRest stopped at its limit,
        // reading carries on from it.
        FSpill.Clear();
    }
    FOnWireRow = WireFetch();
    if (FOnWireRow) {
        return true;
    }
    FinishResult();
    return false;
}

// Reads the next row from the library; false (and the link released) at the end.
bool TMysqlStatement::WireFetch() {
    if (!FWireOpen) {
        return false;
    }
    if (FStatementRows) {
        const int rc = FBuffers->Fetch(FStmt);
        if (rc == 0) {
            return true;
        }
        if (rc != MYSQL_NO_DATA) {
            RaiseStatementError();
        }
    } else {
        FRow = mysql_fetch_row(FResult);
        if (FRow != nullptr) {
            FRowLengths = mysql_fetch_lengths(FResult);
            return true;
        }
        MYSQL* mysql = Connection().Handle();
        // A null row ends the set either normally or because the link was lost, and mysql_errno
        // tells the two apart. The details are copied before CloseCursor, which makes further
        // calls on the same handle.
        if (mysql_errno(mysql) != 0) {
            const unsigned code = mysql_errno(mysql);
            const QString message = QString::fromUtf8(mysql_error(mysql));
            CloseCursor();
            Connection().RaiseError(code, message);
        }
    }
    FinishWire();
    return false;
}

bool TMysqlStatement::SpillRest(qsizetype limit) {
    if (!FSpill.Active()) {
        // On the first call the current wire row, if any, moves into the buffer and is made
        // current, so Data keeps returning the same values.
        FSpill.Start(static_cast<int>(FKinds.size()));
        if (FOnWireRow) {
            CopyWireRow();
            FSpill.Next(); // the copy is the current row
        }
        FOnWireRow = false;
    }
    // Copying stops once the buffer reaches the limit. With a 1 MB limit and 300-byte rows, about
    // 3,500 rows are copied, and false is returned with the wire still open.
    while (FSpill.Bytes() < limit) {
        // When WireFetch returns false it has already released the link and drained any other
        // results.
        if (!WireFetch()) {
            return true;
        }
        CopyWireRow();
    }
    return false;
}

void TMysqlStatement::CopyWireRow() {
    const int count = static_cast<int>(FKinds.size());
    FSpillData.resize(count);
    FSpillLengths.resize(count);
    for (int i = 0; i < count; ++i) {
        // These pointers refer to the library's row or to FBuffers; Append copies the values
        // before the next fetch overwrites them.
        FSpillData[i] = FStatementRows ? FBuffers->Data(i) : FRow[i];
        FSpillLengths[i] = FStatementRows ? FBuffers->Length(i) : FRowLengths[i];
    }
    FSpill.Append(FSpillData, FSpillLengths);
}

void TMysqlStatement::FinishWire() {
    if (!FWireOpen) {
        return;
    }
    FWireOpen = false;
    FRow = nullptr;
    FRowLengths = nullptr;
    if (FStatementRows && FStmt != nullptr) {
        mysql_stmt_free_result(FStmt);
    }
    if (FResult != nullptr) {
        mysql_free_result(FResult);
        FResult = nullptr;
    }
    if (FConnection == nullptr) {
        return;
    }
    FConnection->ReleaseLink(this);
    SkipMoreResults();
}

void TMysqlStatement::FinishResult() {
    FRowsPending = false;
    FOnWireRow = false;
    FSpill.Clear();
    FinishWire();
}

// A CALL answers with its result sets and a final status; they must be read before the next command.
void TMysqlStatement::SkipMoreResults() {
    TMysqlConnection& connection = Connection();
    // Results are drained through the statement handle only when the last execution was prepared;
    // text queries drain through the connection handle.
    if (FStmt != nullptr && !FOccurrences.empty()) {
        while (mysql_stmt_more_results(FStmt)) {
            if (mysql_stmt_next_result(FStmt) > 0) {
                RaiseStatementError();
            }
            mysql_stmt_free_result(FStmt);
        }
        return;
    }
    MYSQL* mysql = connection.Handle();
    while (mysql_more_results(mysql)) {
        if (mysql_next_result(mysql) > 0) {
            connection.RaiseError();
        }
        // Each further result set is stored and freed at once; a CALL's final status has no result
        // set to free.
        if (MYSQL_RES* result = mysql_store_result(mysql)) {
            mysql_free_result(result);
        }
    }
}

void TMysqlStatement::CloseCursor() {
    try {
        FinishResult();
    } catch (const EUniError&) {
        // a failing rest of a result (lost server) changes nothing for a cursor being closed
    }
    // Reset only after FinishResult, which reads FStatementRows to decide how to free the rows.
    FStatementRows = false;
}

void TMysqlStatement::RaiseStatementError() {
    const unsigned code = mysql_stmt_errno(FStmt);
    const QString message = QString::fromUtf8(mysql_stmt_error(FStmt));
    // The error details are read first, because closing an open cursor makes further library calls
    // on the same handle.
    if (FRowsPending || FWireOpen) {
        CloseCursor();
    }
    Connection().RaiseError(code, message);
}

// No current row (before the first fetch or after the last) reads as NULL.
const char* TMysqlStatement::Data(int field) const {
    // An active spill buffer takes precedence even before its first Next; until then no row is
    // current and NULL is returned.
    if (FSpill.Active()) {
        return FSpill.HasRow() ? FSpill.Data(field) : nullptr;
    }
    if (!FOnWireRow) {
        return nullptr;
    }
    return FStatementRows ? FBuffers->Data(field) : FRow[field];
}

unsigned long TMysqlStatement::Length(int field) const {
    if (FSpill.Active()) {
        return FSpill.HasRow() ? FSpill.Length(field) : 0;
    }
    if (!FOnWireRow) {
        return 0;
    }
    return FStatementRows ? FBuffers->Length(field) : FRowLengths[field];
}

bool TMysqlStatement::IsNull(int field) const {
    return MysqlValueIsNull(FKinds[field], Data(field), Length(field));
}

bool TMysqlStatement::IsInvalidDate(int field) const {
    // True only for non-NULL date values that fail to parse, such as zero dates, which IsNull
    // reports as NULL.
    return Data(field) != nullptr && MysqlValueIsNull(FKinds[field], Data(field), Length(field));
}

QString TMysqlStatement::AsString(int field) const {
    // The cache is rebuilt when the column count changes, so each field keeps one reusable string
    // from row to row.
    if (FTexts.size() != FKinds.size()) {
        FTexts.assign(FKinds.size(), QString());
    }
    QString& text = FTexts[static_cast<size_t>(field)];
    // Fills the cached string in place, reusing its storage when it is not shared, and returns a
    // copy that shares that storage.
    MysqlValueIntoString(FKinds[field], Data(field), Length(field), text);
    return text;
}

QByteArray TMysqlStatement::AsBytes(int field) const {
    return MysqlValueAsBytes(FKinds[field], Data(field), Length(field));
}

QDateTime TMysqlStatement::AsDateTime(int field) const {
    return MysqlValueAsDateTime(FKinds[field], Data(field), Length(field));
}
