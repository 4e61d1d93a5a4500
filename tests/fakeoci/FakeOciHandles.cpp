// Environment, handles, descriptors, attributes, errors and versions of the fake client.

#include "FakeOciCatalog.h"
#include "FakeOciState.h"

#include <QJsonObject>
#include <cstring>

using namespace fake;

namespace {

// The environment type, used both to track environments and to ask whether another one is live.
constexpr ub4 HtypeEnv = OCI_HTYPE_ENV;

// Leaks under an environment that is being freed: everything but bind and define handles, which
// belong to their statements.
void ReportLeaks(Env* env) {
    // Descendants covers every object tracked under the environment. Each one left over, whether
    // statement, error handle, descriptor or column parameter, is reported as its own violation.
    for (Object* object : Descendants(env)) {
        if (!object->descriptor && (object->type == OCI_HTYPE_BIND || object->type == OCI_HTYPE_DEFINE)) {
            continue;
        }
        Violation(
            nullptr,
            QStringLiteral("leak: %1 still allocated when the environment was freed").arg(TypeName(object)));
    }
}

// Five version parts, defaulting to 19.3.0.0.0.
struct Version {
    int parts[5] = {19, 3, 0, 0, 0};
};

Version ServerVersion() {
    Version v;
    // Reads server.version from the script, defaulting to "19.3.0.0.0". Missing parts keep their
    // default, extra parts are ignored and non-numeric parts become 0, so "21" gives 21.3.0.0.0.
    const QStringList parts =
        Script().value("server").toObject().value("version").toString("19.3.0.0.0").split('.');
    for (int i = 0; i < 5 && i < parts.size(); ++i) {
        v.parts[i] = parts[i].toInt();
    }
    return v;
}

// Builds the banner from the same version string. The buffer must hold the banner plus its NUL, so
// a 40-byte banner needs bufsz of at least 41; the copy takes size + 1 bytes to include the
// QByteArray's terminating NUL.
sword WriteBanner(OraText* bufp, ub4 bufsz, Error* err) {
    const QByteArray banner =
        "Fake test server (not a database) " +
        Script().value("server").toObject().value("version").toString("19.3.0.0.0").toLatin1();
    if (bufp == nullptr || bufsz <= static_cast<ub4>(banner.size())) {
        return Violation(err, QStringLiteral("server release buffer of %1 bytes is too small").arg(bufsz));
    }
    std::memcpy(bufp, banner.constData(), static_cast<size_t>(banner.size()) + 1);
    return OCI_SUCCESS;
}

// Only a service context whose session has begun counts as logged on; any other handle type gives
// nullptr.
SvcCtx* LoggedOn(void* handle, ub1 type) {
    SvcCtx* svc = type == OCI_HTYPE_SVCCTX ? As<SvcCtx>(handle, OCI_HTYPE_SVCCTX) : nullptr;
    return svc != nullptr && svc->session != nullptr && svc->session->begun ? svc : nullptr;
}

// Copies the value into the caller's buffer, which must hold sizeof(T), and reports that size when
// asked. The template argument sets the width each attribute is returned in, for example ub2 for a
// data type.
template <class T> sword Put(void* attributep, ub4* sizep, T value) {
    std::memcpy(attributep, &value, sizeof(T));
    if (sizep != nullptr) {
        *sizep = sizeof(T);
    }
    return OCI_SUCCESS;
}

sword GetStmtAttr(Stmt* stmt, void* attributep, ub4* sizep, ub4 attrtype, Error* err) {
    switch (attrtype) {
    case OCI_ATTR_PARAM_COUNT:
        // The column count exists only once a query is open; the other attributes read the
        // statement's counters as they stand.
        if (!stmt->queryOpen) {
            return Violation(err, "OCI_ATTR_PARAM_COUNT asked before the query was executed");
        }
        return Put<ub4>(attributep, sizep, static_cast<ub4>(stmt->columns.size()));
    case OCI_ATTR_ROW_COUNT:
        return Put<ub4>(attributep, sizep, stmt->rowCount);
    case OCI_ATTR_STMT_TYPE:
        return Put<ub2>(attributep, sizep, stmt->stmtType);
    case OCI_ATTR_ROWS_FETCHED:
        return Put<ub4>(attributep, sizep, stmt->rowsFetched);
    case OCI_ATTR_NUM_DML_ERRORS:
        return Put<ub4>(attributep, sizep, stmt->numErrors);
    default:
        return Violation(err, QStringLiteral("statement attribute %1 is not supported").arg(attrtype));
    }
}

sword GetParamAttr(Param* param, void* attributep, ub4* sizep, ub4 attrtype, Error* err) {
    const Column& c = param->column;
    switch (attrtype) {
    case OCI_ATTR_NAME:
        if (sizep == nullptr) {
            return Violation(err, "OCI_ATTR_NAME needs a size pointer for the name's length");
        }
        *static_cast<const OraText**>(attributep) = reinterpret_cast<const OraText*>(param->name.constData());
        *sizep = static_cast<ub4>(param->name.size());
        return OCI_SUCCESS;
    case OCI_ATTR_DATA_TYPE:
        return Put<ub2>(attributep, sizep, c.dataType);
    case OCI_ATTR_DATA_SIZE:
        return Put<ub2>(attributep, sizep, c.dataSize);
    case OCI_ATTR_CHAR_SIZE:
        return Put<ub2>(attributep, sizep, c.charSize);
    case OCI_ATTR_PRECISION:
        return Put<sb2>(attributep, sizep, c.precision);
    case OCI_ATTR_SCALE:
        return Put<sb1>(attributep, sizep, c.scale);
    case OCI_ATTR_IS_NULL:
        // Reports 1 for a nullable column, 0 otherwise.
        return Put<ub1>(attributep, sizep, c.nullable ? 1 : 0);
    case OCI_ATTR_CHARSET_FORM:
        return Put<ub1>(attributep, sizep, c.form);
    case OCI_ATTR_FSPRECISION:
        return Put<ub1>(attributep, sizep, c.fsPrecision);
    default:
        return Violation(err, QStringLiteral("parameter attribute %1 is not supported").arg(attrtype));
    }
}

sword SetSvcAttr(SvcCtx* svc, void* attributep, ub4 size, ub4 attrtype, Error* err) {
    switch (attrtype) {
    case OCI_ATTR_SERVER:
        // As gives nullptr for anything that is not a live handle of the type, and that nullptr is
        // stored before the violation is reported.
        svc->server = As<Server>(attributep, OCI_HTYPE_SERVER);
        return svc->server != nullptr ? OCI_SUCCESS
                                      : Violation(err, "OCI_ATTR_SERVER is not a server handle");
    case OCI_ATTR_SESSION:
        svc->session = As<Session>(attributep, OCI_HTYPE_SESSION);
        return svc->session != nullptr ? OCI_SUCCESS
                                       : Violation(err, "OCI_ATTR_SESSION is not a session handle");
    case OCI_ATTR_STMTCACHESIZE:
        // The statement cache size is accepted when passed as a ub4 but is not kept.
        return size == sizeof(ub4)
                   ? OCI_SUCCESS
                   : Violation(err, QStringLiteral("OCI_ATTR_STMTCACHESIZE of %1 bytes").arg(size));
    default:
        return Violation(err, QStringLiteral("service context attribute %1 is not supported").arg(attrtype));
    }
}

// The character set form (ub1: SQLCS_IMPLICIT or SQLCS_NCHAR) and the server-side size (ub4).
sword SetBindAttr(Bind* bind, void* attributep, ub4 size, ub4 attrtype, Error* err) {
    if (attrtype == OCI_ATTR_CHARSET_FORM && size == sizeof(ub1) && attributep != nullptr) {
        // The form is read only when passed as a single byte, and any value but the two forms is
        // rejected before it is stored.
        const ub1 form = *static_cast<const ub1*>(attributep);
        if (form != SQLCS_IMPLICIT && form != SQLCS_NCHAR) {
            return Violation(err,
                             QStringLiteral("bind :%1: character set form %2").arg(bind->name).arg(form));
        }
        bind->form = form;
        if (Logging()) {
            Log(QStringLiteral("bind-form :%1 %2")
                    .arg(bind->name, form == SQLCS_NCHAR ? "nchar" : "implicit"));
        }
        return OCI_SUCCESS;
    }
    // The maximum data size is accepted as a ub4 and ignored; any other attribute or size is a
    // violation.
    if (attrtype == OCI_ATTR_MAXDATA_SIZE && size == sizeof(ub4) && attributep != nullptr) {
        return OCI_SUCCESS;
    }
    return Violation(err, QStringLiteral("bind attribute %1 set with %2 bytes").arg(attrtype).arg(size));
}

sword SetSessionAttr(Session* session, void* attributep, ub4 size, ub4 attrtype, Error* err) {
    if (attrtype != OCI_ATTR_USERNAME && attrtype != OCI_ATTR_PASSWORD) {
        return Violation(err, QStringLiteral("session attribute %1 is not supported").arg(attrtype));
    }
    const QByteArray value(static_cast<const char*>(attributep), static_cast<qsizetype>(size));
    // The size must count only the text, so a size that includes the terminating NUL puts a NUL
    // inside the value and is rejected.
    if (attributep == nullptr || value.contains('\0')) {
        return Violation(err, "user name or password passed with its terminating NUL or without text");
    }
    (attrtype == OCI_ATTR_USERNAME ? session->user : session->password) = value;
    return OCI_SUCCESS;
}

} // namespace

sword OCIEnvNlsCreate(OCIEnv** envhpp, ub4 mode, void*, void* (*)(void*, size_t),
                      void* (*)(void*, void*, size_t), void (*)(void*, void*), size_t xtramem_sz, void**,
                      ub2 charset, ub2 ncharset) {
    // Asks whether another environment is live before this one is tracked, because afterwards the
    // new environment would count itself. Catalog::Load receives that answer.
    const bool otherEnvironment = AnyLive(HtypeEnv);
    LoadScript();
    Catalog::Get().Load(Script(), otherEnvironment);
    if (envhpp == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    // An environment whose settings are refused below is still created, tracked and handed back
    // with OCI_ERROR, so the caller must still free it.
    auto* env = new Env;
    Track(env, HtypeEnv, false, nullptr);
    *envhpp = reinterpret_cast<OCIEnv*>(env);
    Log(QStringLiteral("env mode=%1 charset=%2 ncharset=%3").arg(mode).arg(charset).arg(ncharset));
    // OCI_THREADED must be among the mode flags, both character sets must be AL32UTF8, and no
    // extra user memory may be requested.
    if (!(mode & OCI_THREADED) || charset != AL32UTF8_CHARSET_ID || ncharset != AL32UTF8_CHARSET_ID ||
        xtramem_sz != 0) {
        Violation(nullptr, "environment must be OCI_THREADED with AL32UTF8 (873) for both character sets");
        return OCI_ERROR;
    }
    return OCI_SUCCESS;
}

sword OCIHandleAlloc(const void* parenth, void** hndlpp, ub4 type, size_t xtramem_sz, void**) {
    // The parent must be a live environment, and each new handle is tracked under it so
    // ReportLeaks can find it.
    Env* env = As<Env>(parenth, OCI_HTYPE_ENV);
    if (env == nullptr || hndlpp == nullptr || xtramem_sz != 0) {
        Violation(nullptr,
                  QStringLiteral("OCIHandleAlloc of type %1 without a live environment as parent").arg(type));
        return OCI_INVALID_HANDLE;
    }
    Object* object = nullptr;
    switch (type) {
    case OCI_HTYPE_ERROR:
        object = new Error;
        break;
    case OCI_HTYPE_SERVER:
        object = new Server;
        break;
    case OCI_HTYPE_SVCCTX:
        object = new SvcCtx;
        break;
    case OCI_HTYPE_SESSION:
        object = new Session;
        break;
    // Any other type, including a statement handle, is refused.
    default:
        Violation(nullptr, QStringLiteral("OCIHandleAlloc of unsupported type %1").arg(type));
        return OCI_ERROR;
    }
    Track(object, type, false, env);
    *hndlpp = object;
    return OCI_SUCCESS;
}

sword OCIHandleFree(void* hndlp, ub4 type) {
    Object* object = Find(hndlp);
    // The object must be a tracked handle, not a descriptor, of exactly the stated type. After
    // that check it is released and OCI_SUCCESS is returned even when a violation was recorded.
    if (object == nullptr || object->descriptor || object->type != type) {
        Violation(nullptr, QStringLiteral("OCIHandleFree of type %1 on something else").arg(type));
        return OCI_INVALID_HANDLE;
    }
    if (type == OCI_HTYPE_STMT) {
        Violation(nullptr, "statements from OCIStmtPrepare2 must be given back with OCIStmtRelease");
    } else if (type == OCI_HTYPE_SERVER && static_cast<Server*>(object)->attached &&
               !static_cast<Server*>(object)->lost) {
        Violation(nullptr, "server handle freed while attached");
    } else if (type == OCI_HTYPE_SESSION && static_cast<Session*>(object)->begun &&
               !static_cast<Session*>(object)->lost) {
        Violation(nullptr, "session handle freed while logged on");
    } else if (type == OCI_HTYPE_ENV) {
        // Leaks are reported before release, while the environment's descendants can still be
        // listed.
        ReportLeaks(static_cast<Env*>(object));
    }
    Release(object);
    return OCI_SUCCESS;
}

sword OCIDescriptorAlloc(const void* parenth, void** descpp, ub4 type, size_t xtramem_sz, void**) {
    Env* env = As<Env>(parenth, OCI_HTYPE_ENV);
    if (env == nullptr || descpp == nullptr || xtramem_sz != 0) {
        Violation(nullptr,
                  QStringLiteral("OCIDescriptorAlloc of type %1 without a live environment").arg(type));
        return OCI_INVALID_HANDLE;
    }
    Object* object = nullptr;
    if (type == OCI_DTYPE_LOB) {
        object = new Lob;
    } else if (type == OCI_DTYPE_TIMESTAMP || type == OCI_DTYPE_TIMESTAMP_TZ ||
               type == OCI_DTYPE_TIMESTAMP_LTZ) {
        object = new DateTime;
    } else {
        Violation(nullptr, QStringLiteral("OCIDescriptorAlloc of unsupported type %1").arg(type));
        return OCI_ERROR;
    }
    Track(object, type, true, env);
    *descpp = object;
    return OCI_SUCCESS;
}

sword OCIDescriptorFree(void* descp, ub4 type) {
    Object* object = Find(descp);
    if (object == nullptr || !object->descriptor || object->type != type) {
        Violation(nullptr, QStringLiteral("OCIDescriptorFree of type %1 on something else").arg(type));
        return OCI_INVALID_HANDLE;
    }
    // A temporary LOB is reported but still released.
    if (type == OCI_DTYPE_LOB && static_cast<Lob*>(object)->temporary) {
        Violation(nullptr, "temporary LOB freed without OCILobFreeTemporary");
    }
    Release(object);
    return OCI_SUCCESS;
}

sword OCIAttrSet(void* trgthndlp, ub4 trghndltyp, void* attributep, ub4 size, ub4 attrtype, OCIError* errhp) {
    // A live error handle is required before the target is looked at, since every later violation
    // is recorded on it.
    Error* err = As<Error>(errhp, OCI_HTYPE_ERROR);
    if (err == nullptr) {
        return Violation(nullptr, "OCIAttrSet without a live error handle");
    }
    // Each branch needs both a live object of the named type and that exact type code before
    // dispatching, tried in the order service context, session, bind, statement.
    if (auto* svc = As<SvcCtx>(trgthndlp, trghndltyp); svc != nullptr && trghndltyp == OCI_HTYPE_SVCCTX) {
        return SetSvcAttr(svc, attributep, size, attrtype, err);
    }
    if (auto* session = As<Session>(trgthndlp, trghndltyp);
        session != nullptr && trghndltyp == OCI_HTYPE_SESSION) {
        return SetSessionAttr(session, attributep, size, attrtype, err);
    }
    if (auto* bind = As<Bind>(trgthndlp, trghndltyp); bind != nullptr && trghndltyp == OCI_HTYPE_BIND) {
        return SetBindAttr(bind, attributep, size, attrtype, err);
    }
    if (auto* stmt = As<Stmt>(trgthndlp, trghndltyp); stmt != nullptr && trghndltyp == OCI_HTYPE_STMT) {
        // On a statement only the prefetch row and memory settings are accepted, as a ub4, and
        // neither is stored.
        if ((attrtype == OCI_ATTR_PREFETCH_ROWS || attrtype == OCI_ATTR_PREFETCH_MEMORY) &&
            size == sizeof(ub4) && attributep != nullptr) {
            return OCI_SUCCESS;
        }
        return Violation(err,
                         QStringLiteral("statement attribute %1 set with %2 bytes").arg(attrtype).arg(size));
    }
    return Violation(err, QStringLiteral("OCIAttrSet %1 on a handle that is not a live handle of type %2")
                              .arg(attrtype)
                              .arg(trghndltyp));
}

sword OCIAttrGet(const void* trgthndlp, ub4 trghndltyp, void* attributep, ub4* sizep, ub4 attrtype,
                 OCIError* errhp) {
    Error* err = As<Error>(errhp, OCI_HTYPE_ERROR);
    if (err == nullptr || attributep == nullptr) {
        return Violation(nullptr, "OCIAttrGet without a live error handle or a target");
    }
    // Statement and parameter targets are looked up by their own types, so a mismatched type code
    // falls through to the violation.
    if (auto* stmt = As<Stmt>(trgthndlp, OCI_HTYPE_STMT); stmt != nullptr && trghndltyp == OCI_HTYPE_STMT) {
        return GetStmtAttr(stmt, attributep, sizep, attrtype, err);
    }
    if (auto* param = As<Param>(trgthndlp, OCI_DTYPE_PARAM, true);
        param != nullptr && trghndltyp == OCI_DTYPE_PARAM) {
        return GetParamAttr(param, attributep, sizep, attrtype, err);
    }
    // An error handle answers only OCI_ATTR_DML_ROW_OFFSET, the row offset stored by OCIParamGet
    // for a batch error.
    if (auto* rowError = As<Error>(trgthndlp, OCI_HTYPE_ERROR);
        rowError != nullptr && trghndltyp == OCI_HTYPE_ERROR && attrtype == OCI_ATTR_DML_ROW_OFFSET) {
        return Put<ub4>(attributep, sizep, rowError->rowOffset);
    }
    return Violation(err, QStringLiteral("OCIAttrGet %1 on a handle that is not a live handle of type %2")
                              .arg(attrtype)
                              .arg(trghndltyp));
}

sword OCIErrorGet(void* hndlp, ub4 recordno, OraText*, sb4* errcodep, OraText* bufp, ub4 bufsiz, ub4 type) {
    // A live environment handle never holds errors, so it always answers OCI_NO_DATA.
    if (type == OCI_HTYPE_ENV && As<Env>(hndlp, OCI_HTYPE_ENV) != nullptr) {
        return OCI_NO_DATA;
    }
    Error* err = type == OCI_HTYPE_ERROR ? As<Error>(hndlp, OCI_HTYPE_ERROR) : nullptr;
    if (err == nullptr || errcodep == nullptr || bufp == nullptr || bufsiz == 0) {
        Violation(nullptr, "OCIErrorGet on something that is not a live error handle");
        return OCI_INVALID_HANDLE;
    }
    // Only record 1 exists: the handle's last error.
    if (recordno != 1 || !err->last) {
        return OCI_NO_DATA;
    }
    const QByteArray text = err->last->message.toUtf8() + '\n';
    // The message gets a trailing newline and is cut to bufsiz - 1 bytes before the NUL. For
    // example, a 20-byte message with bufsiz 10 yields its first 9 bytes.
    const size_t length = std::min<size_t>(static_cast<size_t>(text.size()), bufsiz - 1);
    std::memcpy(bufp, text.constData(), length);
    bufp[length] = 0;
    *errcodep = err->last->code;
    return OCI_SUCCESS;
}

sword OCIParamGet(const void* hndlp, ub4 htype, OCIError* errhp, void** parmdpp, ub4 pos) {
    Error* err = As<Error>(errhp, OCI_HTYPE_ERROR);
    if (err == nullptr || parmdpp == nullptr) {
        return Violation(nullptr, "OCIParamGet without a live error handle or a target");
    }
    if (htype == OCI_HTYPE_STMT) {
        Stmt* stmt = As<Stmt>(hndlp, OCI_HTYPE_STMT);
        // Column positions count from 1, and a query must be open.
        if (stmt == nullptr || !stmt->queryOpen || pos < 1 || pos > stmt->columns.size()) {
            return Violation(
                err, QStringLiteral("OCIParamGet position %1 of a statement without such a column").arg(pos));
        }
        auto* param = new Param;
        param->column = stmt->columns[pos - 1];
        param->name = param->column.name.toUtf8();
        // The parameter copies the column and its UTF-8 name and is tracked as a descriptor under
        // the statement.
        Track(param, OCI_DTYPE_PARAM, true, stmt);
        *parmdpp = param;
        return OCI_SUCCESS;
    }
    Error* source = htype == OCI_HTYPE_ERROR ? As<Error>(hndlp, OCI_HTYPE_ERROR) : nullptr;
    // The target must already be a live error handle passed in through parmdpp. A batch position
    // counts from 0 into the source's batch list.
    Error* target = As<Error>(*parmdpp, OCI_HTYPE_ERROR);
    if (source == nullptr || target == nullptr || pos >= source->batch.size()) {
        return Violation(
            err, QStringLiteral("batch error %1 asked into something that is not a preallocated error "
                                "handle, or beyond the errors of the last execution")
                     .arg(pos));
    }
    target->rowOffset = source->batch[pos].first;
    target->last = source->batch[pos].second;
    return OCI_SUCCESS;
}

void OCIClientVersion(sword* major_version, sword* minor_version, sword* update_num, sword* patch_num,
                      sword* port_update_num) {
#if defined(FAKEOCI_OLD_CLIENT)
    // The pre-12 variant reports 11.2.0.4.0, the variant without OCIServerRelease2 reports
    // 12.2.0.1.0, and every other build reports 19.0.0.0.0.
    const sword version[5] = {11, 2, 0, 4, 0};
#elif defined(FAKEOCI_NO_RELEASE2)
    const sword version[5] = {12, 2, 0, 1, 0};
#else
    const sword version[5] = {19, 0, 0, 0, 0};
#endif
    *major_version = version[0];
    *minor_version = version[1];
    *update_num = version[2];
    *patch_num = version[3];
    *port_update_num = version[4];
}

sword OCIServerRelease(void* hndlp, OCIError* errhp, OraText* bufp, ub4 bufsz, ub1 hndltype, ub4* version) {
    Error* err = As<Error>(errhp, OCI_HTYPE_ERROR);
    // The handle type must be OCI_HTYPE_SVCCTX with a begun session, and version must not be null.
    if (LoggedOn(hndlp, hndltype) == nullptr || version == nullptr) {
        return Violation(err, "OCIServerRelease needs a logged-on service context");
    }
    // For example, 19.3.0.0.0 packs to (19 << 24) | (3 << 20) = 0x13300000.
    const Version v = ServerVersion();
    // The pre-18 layout: 8 bits major, 4 release, 8 update, 4 port release, 8 port update.
    *version = (static_cast<ub4>(v.parts[0]) << 24) | (static_cast<ub4>(v.parts[1] & 0xF) << 20) |
               (static_cast<ub4>(v.parts[2] & 0xFF) << 12) | (static_cast<ub4>(v.parts[3] & 0xF) << 8) |
               static_cast<ub4>(v.parts[4] & 0xFF);
    // The version is written before the banner, so it is set even when the buffer proves too
    // small.
    return WriteBanner(bufp, bufsz, err);
}

#if !defined(FAKEOCI_OLD_CLIENT) && !defined(FAKEOCI_NO_RELEASE2)
sword OCIServerRelease2(void* hndlp, OCIError* errhp, OraText* bufp, ub4 bufsz, ub1 hndltype, ub4* version,
                        ub4 mode) {
    Error* err = As<Error>(errhp, OCI_HTYPE_ERROR);
    // Besides a logged-on service context and a version pointer, the mode must be OCI_DEFAULT.
    if (LoggedOn(hndlp, hndltype) == nullptr || version == nullptr || mode != OCI_DEFAULT) {
        return Violation(err, "OCIServerRelease2 needs a logged-on service context and OCI_DEFAULT");
    }
    // For example, 19.3.0.0.0 packs to (19 << 24) | (3 << 16) = 0x13030000, and 19.21.0.0.0 to
    // 0x13150000.
    const Version v = ServerVersion();
    // The 18+ layout: 8 bits major, 8 release update, 4 revision, 8 increment, 4 extension.
    *version = (static_cast<ub4>(v.parts[0]) << 24) | (static_cast<ub4>(v.parts[1] & 0xFF) << 16) |
               (static_cast<ub4>(v.parts[2] & 0xF) << 12) | (static_cast<ub4>(v.parts[3] & 0xFF) << 4) |
               static_cast<ub4>(v.parts[4] & 0xF);
    return WriteBanner(bufp, bufsz, err);
}
#endif
