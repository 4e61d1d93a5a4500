// Server attachment, logon and transactions of the fake client.

#include "FakeOciCatalog.h"
#include "FakeOciState.h"

using namespace fake;

namespace {

// SYSDBA is tested first, so it is the name logged whenever its bit is set. OCISessionBegin has
// already refused SYSDBA and SYSOPER together before it calls this.
QString ModeName(ub4 mode) {
    if (mode & OCI_SYSDBA) {
        return QStringLiteral("sysdba");
    }
    return mode & OCI_SYSOPER ? QStringLiteral("sysoper") : QStringLiteral("normal");
}

// Returns the service context only when it holds a session that OCISessionBegin marked as begun.
// Otherwise it returns null, so the caller reports a contract violation rather than an Oracle
// error.
SvcCtx* LoggedOn(OCISvcCtx* svchp) {
    SvcCtx* svc = As<SvcCtx>(svchp, OCI_HTYPE_SVCCTX);
    return svc != nullptr && svc->session != nullptr && svc->session->begun ? svc : nullptr;
}

} // namespace

// Checks run in a fixed order: contract checks first, then the log line, then the NUL check, then
// CheckConnect. A failure at any step leaves attached false, so the caller may attach again. A
// zero length with a null dblink passes as an empty connect string.
sword OCIServerAttach(OCIServer* srvhp, OCIError* errhp, const OraText* dblink, sb4 dblink_len, ub4 mode) {
    Error* err = As<Error>(errhp, OCI_HTYPE_ERROR);
    Server* server = As<Server>(srvhp, OCI_HTYPE_SERVER);
    if (err == nullptr || server == nullptr || server->attached || mode != OCI_DEFAULT || dblink_len < 0 ||
        (dblink_len > 0 && dblink == nullptr)) {
        return Violation(err,
                         "OCIServerAttach needs a live unattached server, an error handle and OCI_DEFAULT");
    }
    // The explicit length keeps embedded NULs. A caller who counted the terminator ends up with a
    // '\0' inside link, and the next check catches it.
    const QByteArray link(reinterpret_cast<const char*>(dblink), dblink_len);
    Log(QStringLiteral("attach ") + Escape(link));
    if (link.contains('\0')) {
        return Violation(err, "connect string passed with its terminating NUL");
    }
    if (const auto error = CheckConnect(QString::fromUtf8(link))) {
        return Fail(err, *error);
    }
    server->attached = true;
    return OCI_SUCCESS;
}

sword OCIServerDetach(OCIServer* srvhp, OCIError* errhp, ub4 mode) {
    Error* err = As<Error>(errhp, OCI_HTYPE_ERROR);
    Server* server = As<Server>(srvhp, OCI_HTYPE_SERVER);
    if (err == nullptr || server == nullptr || !server->attached || mode != OCI_DEFAULT) {
        return Violation(err, "OCIServerDetach of a server that is not attached");
    }
    // A lost server answers as not connected and stays attached.
    if (server->lost) {
        return NotConnected(err);
    }
    server->attached = false;
    Log(QStringLiteral("detach"));
    return OCI_SUCCESS;
}

// The caller must already have set the server and this session on the service context.
// OCISessionBegin checks that svc->session is this very handle.
sword OCISessionBegin(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 credt, ub4 mode) {
    Error* err = As<Error>(errhp, OCI_HTYPE_ERROR);
    SvcCtx* svc = As<SvcCtx>(svchp, OCI_HTYPE_SVCCTX);
    Session* session = As<Session>(usrhp, OCI_HTYPE_SESSION);
    if (err == nullptr || svc == nullptr || session == nullptr || session->begun) {
        return Violation(err, "OCISessionBegin needs live error, service context and session handles");
    }
    if (svc->server == nullptr || !svc->server->attached || svc->session != session) {
        return Violation(
            err, "OCISessionBegin before the service context holds the attached server and the session");
    }
    // RDBMS credentials need both a user name and a password. External credentials need both to be
    // empty. Any other credt value is a violation.
    const bool rdbms = credt == OCI_CRED_RDBMS;
    if ((rdbms && (session->user.isEmpty() || session->password.isEmpty())) ||
        (credt == OCI_CRED_EXT && !(session->user.isEmpty() && session->password.isEmpty())) ||
        (credt != OCI_CRED_RDBMS && credt != OCI_CRED_EXT)) {
        return Violation(
            err, QStringLiteral("credentials %1 do not match the user name and password set").arg(credt));
    }
    // Only SYSDBA, SYSOPER and statement caching may be set, and SYSDBA and SYSOPER may not be set
    // together.
    if ((mode & ~(OCI_SYSDBA | OCI_SYSOPER | OCI_STMT_CACHE)) != 0 ||
        ((mode & OCI_SYSDBA) && (mode & OCI_SYSOPER))) {
        return Violation(err, QStringLiteral("session mode %1").arg(mode));
    }
    Log(QStringLiteral("logon user=%1 mode=%2 credentials=%3")
            .arg(QString::fromUtf8(session->user), ModeName(mode), rdbms ? "rdbms" : "external"));
    // LogonTime runs before CheckLogon, so it happens for refused logons as well.
    LogonTime();
    if (const auto error = CheckLogon(session->user, session->password, credt, mode)) {
        return Fail(err, *error);
    }
    // On success the session takes the catalog's default NLS and an empty current schema. Settings
    // from an earlier logon on the same handle therefore do not carry over.
    session->begun = true;
    session->nls = Catalog::Get().DefaultNls();
    session->currentSchema.clear();
    return OCI_SUCCESS;
}

sword OCISessionEnd(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 mode) {
    Error* err = As<Error>(errhp, OCI_HTYPE_ERROR);
    SvcCtx* svc = LoggedOn(svchp);
    // usrhp must be the very session the service context holds.
    if (err == nullptr || svc == nullptr || svc->session != As<Session>(usrhp, OCI_HTYPE_SESSION) ||
        mode != OCI_DEFAULT) {
        return Violation(err, "OCISessionEnd of a session that is not logged on");
    }
    if (LinkLost(svc)) {
        return NotConnected(err);
    }
    // Each statement handle still under the service context is logged as a violation, but the
    // logoff goes on. Descriptors are not counted.
    for (Object* object : Descendants(svc)) {
        if (object->type == OCI_HTYPE_STMT && !object->descriptor) {
            Violation(nullptr, "statement not released before the session ended");
        }
    }
    // The work is committed after the violation is logged, so the catalog still ends with it
    // applied.
    if (svc->pendingWork) {
        Violation(nullptr, "session ended with uncommitted work (ending a session commits it)");
        Catalog::Get().Commit();
    }
    svc->session->begun = false;
    Log(QStringLiteral("logoff"));
    return OCI_SUCCESS;
}

sword OCITransCommit(OCISvcCtx* svchp, OCIError* errhp, ub4 flags) {
    Error* err = As<Error>(errhp, OCI_HTYPE_ERROR);
    SvcCtx* svc = LoggedOn(svchp);
    if (err == nullptr || svc == nullptr || flags != OCI_DEFAULT) {
        return Violation(err, "OCITransCommit without a logged-on service context or with flags");
    }
    if (LinkLost(svc)) {
        return NotConnected(err);
    }
    // RoundTrip comes before the fault check, so a refused commit still counts as a trip to the
    // server.
    RoundTrip();
    if (const auto fault = CallFault("commit")) {
        // A refused commit ends the transaction all the same: its work is rolled back.
        svc->pendingWork = false;
        Catalog::Get().Rollback();
        Log(QStringLiteral("commit-refused ") + fault->message);
        return FailCall(err, svc, *fault);
    }
    // The flag is cleared together with the catalog commit, so a later OCISessionEnd finds no
    // pending work.
    svc->pendingWork = false;
    Catalog::Get().Commit();
    Log(QStringLiteral("commit"));
    return OCI_SUCCESS;
}

sword OCITransRollback(OCISvcCtx* svchp, OCIError* errhp, ub4 flags) {
    Error* err = As<Error>(errhp, OCI_HTYPE_ERROR);
    SvcCtx* svc = LoggedOn(svchp);
    if (err == nullptr || svc == nullptr || flags != OCI_DEFAULT) {
        return Violation(err, "OCITransRollback without a logged-on service context or with flags");
    }
    if (LinkLost(svc)) {
        return NotConnected(err);
    }
    // Unlike commit, rollback has no fault hook. Once logged on with the link intact, it always
    // succeeds and clears the pending work.
    RoundTrip();
    svc->pendingWork = false;
    Catalog::Get().Rollback();
    Log(QStringLiteral("rollback"));
    return OCI_SUCCESS;
}
