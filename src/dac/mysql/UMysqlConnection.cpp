/*
 * Wraps one MariaDB Connector/C handle: Open configures and connects it, Execute and the
 * transaction calls run text statements, and statements, loaders, script splitting and metadata
 * work over it. Users share the link through FLinkOwner (a statement streaming rows) and FUnread
 * (pipelined statements whose outcome is unread), and CheckLinkFree guards both before anyone else
 * talks to the server. Closes of prepared statements wait in FPendingCloses until the link is
 * free, and a lost link sets FLost, after which Handle refuses every call.
 */
#include "dac/mysql/UMysqlConnection.h"

#include "core/UTextUtil.h"
#include "dac/UUniError.h"
#include "dac/mysql/UMysqlLoader.h"
#include "dac/mysql/UMysqlMetaData.h"
#include "dac/mysql/UMysqlScriptSplitter.h"
#include "dac/mysql/UMysqlStatement.h"

#include <QStringEncoder>
#include <algorithm>
#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>
#include <sys/socket.h>

namespace {
// A send buffer grown past this size is dropped after the send instead of being kept for the next
// statement.
constexpr qsizetype kKeptSendBufferBytes = 16 * 1024 * 1024;

constexpr unsigned kDefaultPort = 3306;
constexpr unsigned kConnectTimeoutSeconds = 30;
// The bound passed to SpillRest when another user needs the link held by a streaming statement.
constexpr qsizetype kSpillLimitBytes = 32 * 1024 * 1024;

// Codes after which the session is gone for good (the server closed or killed it, or the link broke).
bool IsLostConnectionCode(unsigned code) {
    switch (code) {
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
    case CR_SERVER_LOST_EXTENDED:
    case ER_SERVER_SHUTDOWN:
    case ER_CONNECTION_KILLED:
    case ER_NET_READ_ERROR:
    case ER_NET_READ_INTERRUPTED:
    case ER_NET_ERROR_ON_WRITE:
    case ER_NET_WRITE_INTERRUPTED:
        return true;
    default:
        return false;
    }
}

} // namespace

TMysqlConnection::~TMysqlConnection() {
    Close();
}

st_mysql* TMysqlConnection::Handle() const {
    // Not open also covers a link marked lost, so every user of the handle gets this error instead
    // of talking to a dead session.
    if (!IsOpen()) {
        throw EUniError(CR_SERVER_GONE_ERROR, QStringLiteral("Connection is not open"));
    }
    return FMysql;
}

void TMysqlConnection::Open(const TConnectionSettings& settings) {
    Close();
    MYSQL* mysql = mysql_init(nullptr);
    if (mysql == nullptr) {
        throw EUniError(CR_OUT_OF_MEMORY, QStringLiteral("Out of memory creating a MySQL connection"));
    }
    const my_bool off = 0;
    const unsigned on = 1;
    mysql_optionsv(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    mysql_optionsv(mysql, MYSQL_OPT_LOCAL_INFILE, &on);
    // Automatic reconnect is off, so a broken link surfaces as an error and marks the connection
    // lost rather than quietly starting a new session.
    mysql_optionsv(mysql, MYSQL_OPT_RECONNECT, &off);
    mysql_optionsv(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &kConnectTimeoutSeconds);
    const QString useTls =
        settings.SpecificOptions ? settings.SpecificOptions->Values(QStringLiteral("UseTLS")) : "";
    if (TextToBool(useTls, true)) {
        mysql_ssl_set(mysql, nullptr, nullptr, nullptr, nullptr, nullptr); // used when the server offers it
    }
    // Local infile stays enabled for the loader, but outside its own query this handler refuses
    // every LOAD DATA LOCAL request.
    InstallRefusingInfileHandler(mysql);

    // Server and Port name a TCP endpoint ("localhost" included, which the library would otherwise
    // take for its default socket); a Server that is a path names a Unix socket.
    const bool viaSocket = settings.Server.startsWith(u'/');
    const unsigned protocol = viaSocket ? MYSQL_PROTOCOL_SOCKET : MYSQL_PROTOCOL_TCP;
    mysql_optionsv(mysql, MYSQL_OPT_PROTOCOL, &protocol);
    const QByteArray host =
        (settings.Server.isEmpty() ? QStringLiteral("localhost") : settings.Server).toUtf8();
    const QByteArray user = settings.Username.toUtf8();
    const QByteArray password = settings.Password.toUtf8();
    const QByteArray database = settings.Database.toUtf8();
    const unsigned port = settings.Port > 0 ? static_cast<unsigned>(settings.Port) : kDefaultPort;
    // Multiple results let one call return several result sets; found rows make the affected count
    // include matched rows that were left unchanged.
    const unsigned long flags = CLIENT_MULTI_RESULTS | CLIENT_FOUND_ROWS;
    if (mysql_real_connect(mysql, viaSocket ? nullptr : host.constData(), user.constData(),
                           password.constData(), database.isEmpty() ? nullptr : database.constData(), port,
                           viaSocket ? host.constData() : nullptr, flags) == nullptr) {
        const unsigned code = mysql_errno(mysql);
        const QString message = QString::fromUtf8(mysql_error(mysql));
        // The handle is closed before throwing, because FMysql is not set yet and nothing else
        // would free it.
        mysql_close(mysql);
        throw EUniError(static_cast<int>(code), message);
    }
    FMysql = mysql;
    FLost = false;
    FLinkOwner = nullptr;
    FUnread = 0;
    const QString unicode =
        settings.SpecificOptions ? settings.SpecificOptions->Values(QStringLiteral("UseUnicode")) : "";
    FUseUnicode = TextToBool(unicode, true);
    unsigned long extended = 0;
    mariadb_get_infov(mysql, MARIADB_CONNECTION_EXTENDED_SERVER_CAPABILITIES, &extended);
    // The flag constant counts in the 64-bit capability space; shifted down by 32, it lines up
    // with the extended capabilities word read here.
    FBulkSupported = (extended & (MARIADB_CLIENT_STMT_BULK_OPERATIONS >> 32)) != 0;
}

void TMysqlConnection::Close() {
    if (FMysql != nullptr && FLinkOwner != nullptr) {
        // Rows are still arriving: cut the link rather than read them all before closing.
        shutdown(mysql_get_socket(FMysql), SHUT_RDWR);
    }
    // Iterates over a copy, so the loop stays valid even when Detach removes the statement from
    // FStatements.
    for (TMysqlStatement* statement : std::vector<TMysqlStatement*>(FStatements)) {
        statement->Detach();
    }
    FStatements.clear();
    FLinkOwner = nullptr;
    FUnread = 0;
    ClosePendingStatementHandles();
    if (FMysql != nullptr) {
        mysql_close(FMysql);
        FMysql = nullptr;
    }
    FLost = false;
}

QString TMysqlConnection::ServerVersion() const {
    return QString::fromUtf8(mysql_get_server_info(Handle()));
}

void TMysqlConnection::RaiseError() {
    RaiseError(mysql_errno(FMysql), QString::fromUtf8(mysql_error(FMysql)));
}

void TMysqlConnection::RaiseError(unsigned code, const QString& message) {
    if (FMysql != nullptr &&
        (IsLostConnectionCode(code) || mysql_get_socket(FMysql) == MARIADB_INVALID_SOCKET)) {
        FLost = true;
        FUnread = 0; // no outcome comes over a lost link; the next use reports the loss itself
    }
    throw EUniError(static_cast<int>(code), message);
}

void TMysqlConnection::Execute(const QByteArray& sql) {
    // With this as asker, a streaming statement must spill its rows first, and any unread
    // pipelined outcome refuses the call.
    CheckLinkFree(this);
    MYSQL* mysql = Handle();
    if (mysql_real_query(mysql, sql.constData(), static_cast<unsigned long>(sql.size())) != 0) {
        RaiseError();
    }
}

void TMysqlConnection::StartTransaction() {
    Execute(QByteArrayLiteral("START TRANSACTION"));
}

void TMysqlConnection::Commit() {
    Execute(QByteArrayLiteral("COMMIT"));
}

void TMysqlConnection::Rollback() {
    Execute(QByteArrayLiteral("ROLLBACK"));
}

bool TMysqlConnection::InTransaction() const {
    if (!IsOpen()) {
        return false;
    }
    unsigned status = 0;
    mariadb_get_infov(FMysql, MARIADB_CONNECTION_SERVER_STATUS, &status);
    return (status & SERVER_STATUS_IN_TRANS) != 0;
}

std::unique_ptr<IProviderStatement> TMysqlConnection::CreateStatement() {
    // Called only for its check: it throws when the connection is not open or has been lost.
    Handle();
    return std::make_unique<TMysqlStatement>(*this);
}

std::unique_ptr<IProviderLoader> TMysqlConnection::CreateLoader() {
    Handle();
    return std::make_unique<TMysqlLoader>(*this);
}

QStringList TMysqlConnection::SplitScript(const QString& script) const {
    return SplitMysqlScript(script);
}

void TMysqlConnection::GetMetaData(const QString& kind, const TStringList& restrictions,
                                   TVirtualTable& table) {
    ReadMysqlMetaData(*this, kind, restrictions, table);
}

void TMysqlConnection::ClaimLink(TMysqlStatement* owner) {
    // The claim is checked first, so a previous owner either spills its rows or the claim is
    // refused.
    CheckLinkFree(owner);
    FLinkOwner = owner;
}

void TMysqlConnection::ReleaseLink(TMysqlStatement* owner) {
    if (FLinkOwner != owner) {
        return;
    }
    FLinkOwner = nullptr;
    // While pipelined outcomes are still unread, queued closes wait until ReadStatementResult
    // drains the last one.
    if (FUnread == 0) {
        ClosePendingStatementHandles();
    }
}

void TMysqlConnection::ClosePendingStatementHandles() {
    for (MYSQL_STMT* stmt : FPendingCloses) {
        mysql_stmt_close(stmt);
    }
    FPendingCloses.clear();
}

void TMysqlConnection::CloseStatementHandle(MYSQL_STMT* stmt) {
    // mysql_stmt_close sends a command, which would break a stream in progress or an unread
    // pipelined outcome, so the close is queued instead.
    if (FLinkOwner != nullptr || FUnread > 0) {
        FPendingCloses.push_back(stmt);
        return;
    }
    mysql_stmt_close(stmt);
}

void TMysqlConnection::SendStatement(const QString& sql) {
    // Passing &FUnread lets pipelining go on while outcomes are unread, but a streaming owner must
    // still spill first.
    CheckLinkFree(&FUnread);
    // Encoded into a buffer that keeps its size: statements of a batch writer come one after another.
    QStringEncoder encoder(QStringEncoder::Utf8);
    // requiredSpace gives the worst-case UTF-8 size, so appendToBuffer stays inside the buffer;
    // the buffer is never shrunk while it is under the kept bound.
    const qsizetype space = encoder.requiredSpace(sql.size());
    if (FSendBuffer.size() < space) {
        FSendBuffer.resize(space);
    }
    const char* end = encoder.appendToBuffer(FSendBuffer.data(), sql);
    const auto length = static_cast<unsigned long>(end - FSendBuffer.constData());
    const int sent = mysql_send_query(Handle(), FSendBuffer.constData(), length);
    // Example: a 20 MB statement grows the buffer to that size, and the buffer is dropped right
    // after the send.
    if (FSendBuffer.size() > kKeptSendBufferBytes) {
        FSendBuffer = QByteArray(); // a batch of large rows does not stay in memory
    }
    if (sent != 0) {
        RaiseError();
    }
    // The count rises only after a successful send, so a failed send leaves no outcome to wait
    // for.
    ++FUnread;
}

void TMysqlConnection::ReadStatementResult() {
    MYSQL* mysql = Handle(); // a lost link says so, whatever was sent over it
    if (FUnread == 0) {
        throw EUniError(CR_COMMANDS_OUT_OF_SYNC, QStringLiteral("No statement awaits its outcome"));
    }
    // The count goes down before reading, so a failing read still consumes its outcome and does
    // not leave the count stuck.
    --FUnread;
    const bool failed = mysql_read_query_result(mysql) != 0;
    if (!failed) {
        // Rows or further results nobody asked for would stand in the way of the next outcome.
        bool more = true;
        while (more) {
            if (MYSQL_RES* rows = mysql_store_result(mysql)) {
                mysql_free_result(rows);
            }
            // Each pending result is fetched and freed until none is left or moving to the next
            // one fails.
            more = mysql_more_results(mysql) && mysql_next_result(mysql) == 0;
        }
    }
    if (FUnread == 0 && FLinkOwner == nullptr) {
        ClosePendingStatementHandles();
    }
    // mysql_errno catches an error met while draining later results after the first one succeeded.
    if (failed || mysql_errno(mysql) != 0) {
        RaiseError();
    }
}

void TMysqlConnection::CheckLinkFree(const void* asker) {
    // &FUnread is the asker SendStatement uses; only it may proceed while pipelined outcomes are
    // unread.
    if (FUnread > 0 && asker != &FUnread) {
        throw EUniError(CR_COMMANDS_OUT_OF_SYNC,
                        QStringLiteral("Commands out of sync: statements sent on this connection still "
                                       "await their outcome"));
    }
    if (FLinkOwner == nullptr || FLinkOwner == asker) {
        return;
    }
    // The owner is asked to read its remaining rows into memory within the bound; when they exceed
    // it, the owner keeps the link and this asker is refused.
    if (!FLinkOwner->SpillRest(kSpillLimitBytes)) {
        throw EUniError(
            CR_COMMANDS_OUT_OF_SYNC,
            QStringLiteral("Commands out of sync: the rows of another query on this connection are "
                           "still being read; read them to the end or close that query first"));
    }
}

void TMysqlConnection::AttachStatement(TMysqlStatement* statement) {
    FStatements.push_back(statement);
}

void TMysqlConnection::DetachStatement(TMysqlStatement* statement) {
    FStatements.erase(std::remove(FStatements.begin(), FStatements.end(), statement), FStatements.end());
}
