/*
 * Opens an Oracle session in a fixed order: environment and handles, server attach (falling back
 * from SID to service), user session with a statement cache, NLS settings, then the server
 * version. Open undoes any failure with Close. Every OCI result goes through Check/ErrorOf, which
 * raises EUniError and sets FLost on codes that mean the session is gone. Close then skips server
 * calls and only frees handles. FInTransaction tracks explicit transactions so that AutoCommit
 * commits only outside them, and Close rolls back an open one.
 */
#include "dac/oracle/UOracleConnection.h"

#include "core/UStringList.h"
#include "core/UTextUtil.h"
#include "dac/oracle/UOracleConnectString.h"
#include "dac/oracle/UOracleLoader.h"
#include "dac/oracle/UOracleMetaData.h"
#include "dac/oracle/UOracleScriptSplitter.h"
#include "dac/oracle/UOracleStatement.h"

using namespace oci;

namespace {

// ORA-01013: the user requested cancel of the current operation.
constexpr int UserBreakCode = 1013;

// Errors after which the session is gone (end of file on channel, not connected, killed, timed out...).
bool IsConnectionLost(int code) {
    // Only membership is tested. A match in ErrorOf sets FLost, which makes IsOpen false and makes
    // Close skip server calls.
    static const int codes[] = {28,    1012,  1092,  2396,  3113,  3114, 3135,
                                12152, 12170, 12537, 12547, 12570, 12571};
    for (int c : codes) {
        if (c == code) {
            return true;
        }
    }
    return false;
}

// Texts stay the same whatever NLS_LANG the client machine has.
const char* const SessionSettings = "ALTER SESSION SET NLS_NUMERIC_CHARACTERS = '.,' "
                                    "NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS' "
                                    "NLS_TIMESTAMP_FORMAT = 'YYYY-MM-DD HH24:MI:SS.FF' "
                                    "NLS_TIMESTAMP_TZ_FORMAT = 'YYYY-MM-DD HH24:MI:SS.FF TZH:TZM'";

// Applied on the service context after SessionBegin, which is started with OCI_STMT_CACHE.
const ub4 StatementCacheSize = 20;

ub4 ConnectMode(const TStringList* options) {
    // Case-insensitive. A missing options list, an absent value or any other text gives
    // OCI_DEFAULT.
    const QString mode = options != nullptr ? options->Values("ConnectMode").toLower() : QString();
    if (mode == "cmsysdba") {
        return OCI_SYSDBA;
    }
    if (mode == "cmsysoper") {
        return OCI_SYSOPER;
    }
    return OCI_DEFAULT;
}

} // namespace

TOracleConnection::~TOracleConnection() {
    Close();
}

EUniError TOracleConnection::ErrorOf(void* handle, ub4 handleType, sword rc) {
    if (rc == OCI_INVALID_HANDLE || handle == nullptr) {
        return EUniError(0, QStringLiteral("Oracle client error: invalid handle"));
    }
    sb4 code = 0;
    OraText buffer[3072] = {0};
    // Only the first error record is read. If even that fails, the caller still gets an error
    // carrying rc.
    if (FApi->ErrorGet(handle, 1, nullptr, &code, buffer, sizeof(buffer), handleType) != OCI_SUCCESS) {
        return EUniError(0, QStringLiteral("Oracle client error %1 without a message").arg(rc));
    }
    if (IsConnectionLost(code)) {
        FLost = true;
    }
    QString message = QString::fromUtf8(reinterpret_cast<const char*>(buffer)).trimmed();
    return EUniError(code, message);
}

// OCI_SUCCESS_WITH_INFO counts as success, and its message is discarded.
void TOracleConnection::Check(sword rc) {
    if (rc == OCI_SUCCESS || rc == OCI_SUCCESS_WITH_INFO) {
        return;
    }
    EUniError error = ErrorOf(FError, OCI_HTYPE_ERROR, rc);
    // Reset is called only when the loaded library provides it and a service context exists.
    if (error.ErrorCode() == UserBreakCode && FApi->Reset != nullptr && FSvcCtx != nullptr) {
        // After a break the link is set back before its next call.
        FApi->Reset(FSvcCtx, FError);
    }
    throw error;
}

bool TOracleConnection::Break() {
    if (FApi == nullptr || FApi->Break == nullptr || FSvcCtx == nullptr) {
        return false;
    }
    // A fresh error handle is allocated for each call and freed before returning. Any failure, or
    // a missing Break function, reports false.
    void* error = nullptr;
    if (FApi->HandleAlloc(FEnv, &error, OCI_HTYPE_ERROR, 0, nullptr) != OCI_SUCCESS) {
        return false;
    }
    const bool done = FApi->Break(FSvcCtx, static_cast<OCIError*>(error)) == OCI_SUCCESS;
    FApi->HandleFree(error, OCI_HTYPE_ERROR);
    return done;
}

void TOracleConnection::RequireOpen() const {
    if (!IsOpen()) {
        throw EUniError(0, QStringLiteral("Connection is not open"));
    }
}

void TOracleConnection::Open(const TConnectionSettings& settings) {
    // Close first, so reopening releases the previous session and handles.
    Close();
    FApi = &TOciLibrary::Load();
    // UseUnicode is true when the option is absent or empty, and otherwise follows TextToBool.
    FUseUnicode = settings.SpecificOptions == nullptr ||
                  settings.SpecificOptions->Values("UseUnicode").isEmpty() ||
                  TextToBool(settings.SpecificOptions->Values("UseUnicode"));
    try {
        const TOracleConnectString target = BuildOracleConnectString(settings.Server);
        CreateHandles();
        try {
            Attach(target.Primary);
        } catch (const EUniError& e) {
            // ORA-12505: the listener knows no such SID; the name may be a service.
            if (e.ErrorCode() != 12505 || target.ServiceFallback.isEmpty()) {
                throw;
            }
            // The fallback reuses the same server handle. If it fails as well, that error reaches
            // the outer catch.
            Attach(target.ServiceFallback);
        }
        // The session needs the attached server, and the NLS settings and version query need the
        // session.
        BeginSession(settings);
        ApplySessionSettings();
        ReadServerVersion();
    } catch (...) {
        // Close frees whatever was created so far, so a failed Open leaves the object closed.
        Close();
        throw;
    }
}

void TOracleConnection::CreateHandles() {
    // AL32UTF8 is used for both the database and national character sets. If creation fails but
    // FEnv was set, the error is read from the environment handle.
    const sword rc = FApi->EnvNlsCreate(&FEnv, OCI_THREADED, nullptr, nullptr, nullptr, nullptr, 0, nullptr,
                                        AL32UTF8_CHARSET_ID, AL32UTF8_CHARSET_ID);
    if (rc != OCI_SUCCESS) {
        if (FEnv == nullptr) {
            throw EUniError(
                0, QStringLiteral("The Oracle client could not create its environment (error %1)").arg(rc));
        }
        throw ErrorOf(FEnv, OCI_HTYPE_ENV, rc);
    }
    auto alloc = [this](void** handle, ub4 type) {
        const sword r = FApi->HandleAlloc(FEnv, handle, type, 0, nullptr);
        if (r != OCI_SUCCESS) {
            throw ErrorOf(FEnv, OCI_HTYPE_ENV, r);
        }
    };
    // The error handle comes first because Check needs it for every later call.
    alloc(reinterpret_cast<void**>(&FError), OCI_HTYPE_ERROR);
    alloc(reinterpret_cast<void**>(&FServer), OCI_HTYPE_SERVER);
    alloc(reinterpret_cast<void**>(&FSvcCtx), OCI_HTYPE_SVCCTX);
}

void TOracleConnection::Attach(const QString& server) {
    const QByteArray link = server.toUtf8();
    Check(FApi->ServerAttach(FServer, FError, reinterpret_cast<const OraText*>(link.constData()),
                             static_cast<sb4>(link.size()), OCI_DEFAULT));
    // Set before the AttrSet below, so that Close still detaches the server if that call fails.
    FAttached = true;
    Check(FApi->AttrSet(FSvcCtx, OCI_HTYPE_SVCCTX, FServer, 0, OCI_ATTR_SERVER, FError));
}

void TOracleConnection::BeginSession(const TConnectionSettings& settings) {
    OCISession* session = nullptr;
    const sword rc =
        FApi->HandleAlloc(FEnv, reinterpret_cast<void**>(&session), OCI_HTYPE_SESSION, 0, nullptr);
    if (rc != OCI_SUCCESS) {
        throw ErrorOf(FEnv, OCI_HTYPE_ENV, rc);
    }
    const QByteArray user = settings.Username.toUtf8();
    const QByteArray password = settings.Password.toUtf8();
    // When both user and password are empty, external credentials are used and no username or
    // password attributes are set.
    const ub4 credentials = user.isEmpty() && password.isEmpty() ? OCI_CRED_EXT : OCI_CRED_RDBMS;
    try {
        if (credentials == OCI_CRED_RDBMS) {
            Check(FApi->AttrSet(session, OCI_HTYPE_SESSION, const_cast<char*>(user.constData()),
                                static_cast<ub4>(user.size()), OCI_ATTR_USERNAME, FError));
            Check(FApi->AttrSet(session, OCI_HTYPE_SESSION, const_cast<char*>(password.constData()),
                                static_cast<ub4>(password.size()), OCI_ATTR_PASSWORD, FError));
        }
        Check(FApi->AttrSet(FSvcCtx, OCI_HTYPE_SVCCTX, session, 0, OCI_ATTR_SESSION, FError));
        Check(FApi->SessionBegin(FSvcCtx, FError, session, credentials,
                                 ConnectMode(settings.SpecificOptions) | OCI_STMT_CACHE));
    } catch (...) {
        // FSession is not yet set here, so the local handle must be freed; Close would not see it.
        FApi->HandleFree(session, OCI_HTYPE_SESSION);
        throw;
    }
    // FSession is assigned only after SessionBegin succeeds, so IsOpen stays false until then. If
    // the cache-size call fails afterwards, Open's catch calls Close.
    FSession = session;
    ub4 cacheSize = StatementCacheSize;
    Check(FApi->AttrSet(FSvcCtx, OCI_HTYPE_SVCCTX, &cacheSize, sizeof(cacheSize), OCI_ATTR_STMTCACHESIZE,
                        FError));
}

void TOracleConnection::ApplySessionSettings() {
    // Runs through a provider statement, which requires FSession to be set already.
    TOracleStatement statement(this);
    statement.Prepare(QString::fromLatin1(SessionSettings), {});
    statement.Execute({}, 1, 0, 0);
}

void TOracleConnection::ReadServerVersion() {
    OraText banner[512] = {0};
    ub4 v = 0;
    // OCIServerRelease2 (client 18 and later) packs the version in the newer layout; the older call
    // always uses the old one.
    const bool newLayout = FApi->ServerRelease2 != nullptr;
    if (newLayout) {
        Check(
            FApi->ServerRelease2(FSvcCtx, FError, banner, sizeof(banner), OCI_HTYPE_SVCCTX, &v, OCI_DEFAULT));
        // Newer layout, traced: v = 0x13030000 gives "19.3.0.0.0".
        FServerVersion = QStringLiteral("%1.%2.%3.%4.%5")
                             .arg((v >> 24) & 0xFF)
                             .arg((v >> 16) & 0xFF)
                             .arg((v >> 12) & 0xF)
                             .arg((v >> 4) & 0xFF)
                             .arg(v & 0xF);
        return;
    }
    Check(FApi->ServerRelease(FSvcCtx, FError, banner, sizeof(banner), OCI_HTYPE_SVCCTX, &v));
    // Older layout, traced: v = 0x0B200400 gives "11.2.0.4.0".
    FServerVersion = QStringLiteral("%1.%2.%3.%4.%5")
                         .arg((v >> 24) & 0xFF)
                         .arg((v >> 20) & 0xF)
                         .arg((v >> 12) & 0xFF)
                         .arg((v >> 8) & 0xF)
                         .arg(v & 0xFF);
}

void TOracleConnection::Close() {
    // Statements give back their cursors, descriptors and cached statements first.
    while (!FStatements.empty()) {
        (*FStatements.begin())->Detach();
    }
    if (FSession != nullptr) {
        if (FInTransaction && !FLost) {
            // Ending a session commits; work of an unfinished transaction must be discarded.
            FApi->TransRollback(FSvcCtx, FError, OCI_DEFAULT);
        }
        if (!FLost) {
            FApi->SessionEnd(FSvcCtx, FError, FSession, OCI_DEFAULT);
        }
    }
    // When the session is lost, no server calls are made, but the handles are still freed below.
    if (FAttached && !FLost) {
        FApi->ServerDetach(FServer, FError, OCI_DEFAULT);
    }
    FreeHandles();
    // Flags are reset so a later Open starts clean. FApi stays loaded, so FreeHandles keeps
    // working on later calls.
    FAttached = false;
    FLost = false;
    FInTransaction = false;
    FServerVersion.clear();
}

void TOracleConnection::FreeHandles() {
    // Nothing is allocated before the first Open.
    if (FApi == nullptr) {
        return;
    }
    auto free = [this](auto*& handle, ub4 type) {
        if (handle != nullptr) {
            FApi->HandleFree(handle, type);
            handle = nullptr;
        }
    };
    // Child handles are freed before the environment they were allocated from.
    free(FSession, OCI_HTYPE_SESSION);
    free(FSvcCtx, OCI_HTYPE_SVCCTX);
    free(FServer, OCI_HTYPE_SERVER);
    free(FError, OCI_HTYPE_ERROR);
    free(FEnv, OCI_HTYPE_ENV);
}

// Makes no server call. It only stops AutoCommit until Commit or Rollback clears the flag.
void TOracleConnection::StartTransaction() {
    RequireOpen();
    FInTransaction = true;
}

void TOracleConnection::Commit() {
    RequireOpen();
    // A commit the server refuses ends the transaction too (ORA-02091 rolls it back): none is open
    // afterwards either way.
    FInTransaction = false;
    Check(FApi->TransCommit(FSvcCtx, FError, OCI_DEFAULT));
}

void TOracleConnection::Rollback() {
    RequireOpen();
    // Cleared before the call, as in Commit, so a failed rollback still leaves no transaction
    // open.
    FInTransaction = false;
    Check(FApi->TransRollback(FSvcCtx, FError, OCI_DEFAULT));
}

// Does no RequireOpen check, unlike the public transaction methods.
void TOracleConnection::AutoCommit() {
    if (!FInTransaction) {
        Check(FApi->TransCommit(FSvcCtx, FError, OCI_DEFAULT));
    }
}

std::unique_ptr<IProviderStatement> TOracleConnection::CreateStatement() {
    RequireOpen();
    // Each statement gets a raw pointer to this connection.
    return std::make_unique<TOracleStatement>(this);
}

std::unique_ptr<IProviderLoader> TOracleConnection::CreateLoader() {
    RequireOpen();
    return std::make_unique<TOracleLoader>(this);
}

QStringList TOracleConnection::SplitScript(const QString& script) const {
    return SplitOracleScript(script);
}

void TOracleConnection::GetMetaData(const QString& kind, const TStringList& restrictions,
                                    TVirtualTable& table) {
    RequireOpen();
    // A temporary metadata reader fills the table through this connection.
    TOracleMetaData(this).Fill(kind, restrictions, table);
}
