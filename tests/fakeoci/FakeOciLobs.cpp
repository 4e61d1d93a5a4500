// Large objects and date-time descriptors of the fake client. Character LOB amounts and offsets count
// UTF-16 code units, as the real client's do.

#include "FakeOciState.h"

#include <cstring>

using namespace fake;

namespace {

// True only when the handle is a service context whose session has begun. Every LOB call checks
// this before it looks at the locator.
bool LoggedOn(OCISvcCtx* svchp) {
    SvcCtx* svc = As<SvcCtx>(svchp, OCI_HTYPE_SVCCTX);
    return svc != nullptr && svc->session != nullptr && svc->session->begun;
}

// Accepts a descriptor of any of the three timestamp types and returns null for anything else.
// This lets the three date-time getters share one check.
DateTime* Stamp(const void* handle) {
    for (ub4 type : {OCI_DTYPE_TIMESTAMP, OCI_DTYPE_TIMESTAMP_TZ, OCI_DTYPE_TIMESTAMP_LTZ}) {
        if (auto* stamp = As<DateTime>(handle, type, true)) {
            return stamp;
        }
    }
    return nullptr;
}

// The host handle may be an environment, or a session that has begun. A session that has not begun
// is refused like any other handle.
bool ValidHost(void* hndl) {
    Session* session = As<Session>(hndl, OCI_HTYPE_SESSION);
    return As<Env>(hndl, OCI_HTYPE_ENV) != nullptr || (session != nullptr && session->begun);
}

} // namespace

sword OCILobCreateTemporary(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub2, ub1 csfrm,
                            ub1 lobtype, boolean, OCIDuration duration) {
    Error* err = As<Error>(errhp, OCI_HTYPE_ERROR);
    Lob* lob = As<Lob>(locp, OCI_DTYPE_LOB, true);
    // A locator already marked temporary is refused, so reusing a locator needs
    // OCILobFreeTemporary in between. Only the session duration is accepted.
    if (err == nullptr || !LoggedOn(svchp) || lob == nullptr || lob->temporary ||
        (csfrm != SQLCS_IMPLICIT && csfrm != SQLCS_NCHAR) ||
        (lobtype != OCI_TEMP_BLOB && lobtype != OCI_TEMP_CLOB) || duration != OCI_DURATION_SESSION) {
        return Violation(err,
                         "OCILobCreateTemporary needs a fresh locator, a character set form, a LOB type and "
                         "the session duration");
    }
    // Argument errors are reported before the link check, so a misuse shows as a violation even
    // after the connection is gone.
    if (LinkLost(As<SvcCtx>(svchp, OCI_HTYPE_SVCCTX))) {
        return NotConnected(err);
    }
    RoundTrip();
    lob->temporary = true;
    // The CLOB and NCHAR flags fixed here decide how later reads and writes count lengths and
    // which character set form they must pass.
    lob->isClob = lobtype == OCI_TEMP_CLOB;
    lob->nchar = csfrm == SQLCS_NCHAR;
    // Emptied so that a locator reused after a free starts with no content.
    lob->data.clear();
    return OCI_SUCCESS;
}

sword OCILobFreeTemporary(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp) {
    Error* err = As<Error>(errhp, OCI_HTYPE_ERROR);
    Lob* lob = As<Lob>(locp, OCI_DTYPE_LOB, true);
    if (err == nullptr || !LoggedOn(svchp) || lob == nullptr || !lob->temporary) {
        return Violation(err, "OCILobFreeTemporary of a locator that is not a temporary LOB");
    }
    lob->temporary = false;
    RoundTrip();
    // The server's copy went with the link; the locator is free on this side all the same.
    return LinkLost(As<SvcCtx>(svchp, OCI_HTYPE_SVCCTX)) ? NotConnected(err) : OCI_SUCCESS;
}

sword OCILobWrite2(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, oraub8* byte_amtp,
                   oraub8* char_amtp, oraub8 offset, void* bufp, oraub8 buflen, ub1 piece, void*,
                   sb4 (*cbfp)(void*, void*, oraub8*, ub1*, void**, oraub8*), ub2, ub1 csfrm) {
    Error* err = As<Error>(errhp, OCI_HTYPE_ERROR);
    Lob* lob = As<Lob>(locp, OCI_DTYPE_LOB, true);
    if (err == nullptr || !LoggedOn(svchp) || lob == nullptr || !lob->temporary || byte_amtp == nullptr ||
        char_amtp == nullptr || bufp == nullptr || piece != OCI_ONE_PIECE || cbfp != nullptr) {
        return Violation(err,
                         "OCILobWrite2 needs a temporary LOB, both amount pointers, a buffer and one piece");
    }
    // The byte amount must be nonzero and fit the buffer. The form must match the one the LOB was
    // created with: SQLCS_NCHAR for an NCHAR LOB, SQLCS_IMPLICIT otherwise.
    if (*byte_amtp == 0 || *byte_amtp > buflen || csfrm != (lob->nchar ? SQLCS_NCHAR : SQLCS_IMPLICIT)) {
        return Violation(err, QStringLiteral("OCILobWrite2 amount %1 for a buffer of %2 bytes, form %3")
                                  .arg(*byte_amtp)
                                  .arg(buflen)
                                  .arg(csfrm));
    }
    SvcCtx* svc = As<SvcCtx>(svchp, OCI_HTYPE_SVCCTX);
    if (LinkLost(svc)) {
        return NotConnected(err);
    }
    RoundTrip();
    // When CallFault yields a fault for "lobwrite", it is logged and the call fails through
    // FailCall before any data is appended.
    if (const auto fault = CallFault("lobwrite")) {
        Log(QStringLiteral("lobwrite-error ") + fault->message);
        return FailCall(err, svc, *fault);
    }
    const QByteArray bytes(static_cast<const char*>(bufp), static_cast<qsizetype>(*byte_amtp));
    // The length counts UTF-16 code units of the stored UTF-8 for a CLOB, and bytes for a BLOB.
    // For example, a CLOB holding "é" (two UTF-8 bytes) has length 1.
    const oraub8 length = lob->isClob ? QString::fromUtf8(lob->data).size() : lob->data.size();
    // Writes can only append. A CLOB holding "abc" accepts a write only at offset 4, and an empty
    // LOB only at offset 1.
    if (offset != length + 1) {
        return Violation(
            err, QStringLiteral("OCILobWrite2 at offset %1 of a LOB of length %2").arg(offset).arg(length));
    }
    // The bytes are appended as given, so a CLOB's content is whatever UTF-8 the caller wrote.
    lob->data += bytes;
    *char_amtp = lob->isClob ? static_cast<oraub8>(QString::fromUtf8(bytes).size()) : 0;
    return OCI_SUCCESS;
}

sword OCILobGetLength2(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, oraub8* lenp) {
    Error* err = As<Error>(errhp, OCI_HTYPE_ERROR);
    Lob* lob = As<Lob>(locp, OCI_DTYPE_LOB, true);
    if (err == nullptr || !LoggedOn(svchp) || lob == nullptr || lenp == nullptr) {
        return Violation(err, "OCILobGetLength2 of something that is not a LOB locator");
    }
    if (LinkLost(As<SvcCtx>(svchp, OCI_HTYPE_SVCCTX))) {
        return NotConnected(err);
    }
    *lenp = lob->isClob ? static_cast<oraub8>(QString::fromUtf8(lob->data).size())
                        : static_cast<oraub8>(lob->data.size());
    return OCI_SUCCESS;
}

sword OCILobRead2(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, oraub8* byte_amtp,
                  oraub8* char_amtp, oraub8 offset, void* bufp, oraub8 bufl, ub1 piece, void*,
                  sb4 (*cbfp)(void*, const void*, oraub8, ub1, void**, oraub8*), ub2, ub1 csfrm) {
    Error* err = As<Error>(errhp, OCI_HTYPE_ERROR);
    Lob* lob = As<Lob>(locp, OCI_DTYPE_LOB, true);
    // Offsets are 1-based, and the whole transfer is a single piece with no callback.
    if (err == nullptr || !LoggedOn(svchp) || lob == nullptr || byte_amtp == nullptr ||
        char_amtp == nullptr || bufp == nullptr || piece != OCI_ONE_PIECE || cbfp != nullptr || offset < 1) {
        return Violation(err,
                         "OCILobRead2 needs a LOB locator, both amount pointers, a buffer, one piece and "
                         "an offset from 1");
    }
    if (csfrm != (lob->nchar ? SQLCS_NCHAR : SQLCS_IMPLICIT)) {
        return Violation(err, QStringLiteral("OCILobRead2 with character set form %1 for a%2 LOB")
                                  .arg(csfrm)
                                  .arg(lob->nchar ? "n NCHAR" : " database-character-set"));
    }
    if (LinkLost(As<SvcCtx>(svchp, OCI_HTYPE_SVCCTX))) {
        return NotConnected(err);
    }
    QByteArray piece_;
    if (lob->isClob) {
        const QString text = QString::fromUtf8(lob->data);
        // For a CLOB, the incoming *char_amtp is the number of UTF-16 units wanted from the
        // 1-based offset, and the slice is re-encoded as UTF-8. For example, with "aéb", offset 2
        // and amount 1, the result is "é": 2 bytes, 1 character.
        piece_ = text.mid(static_cast<qsizetype>(offset - 1), static_cast<qsizetype>(*char_amtp)).toUtf8();
        *char_amtp = static_cast<oraub8>(QString::fromUtf8(piece_).size());
    } else {
        // For a BLOB, the offset and *byte_amtp both count bytes, and the character amount is
        // reported as 0.
        piece_ = lob->data.mid(static_cast<qsizetype>(offset - 1), static_cast<qsizetype>(*byte_amtp));
        *char_amtp = 0;
    }
    // The whole slice must fit the buffer. Nothing is copied on a shortfall, so there are no
    // partial reads.
    if (static_cast<oraub8>(piece_.size()) > bufl) {
        return Violation(
            err, QStringLiteral("OCILobRead2 buffer of %1 bytes for %2 bytes").arg(bufl).arg(piece_.size()));
    }
    std::memcpy(bufp, piece_.constData(), static_cast<size_t>(piece_.size()));
    *byte_amtp = static_cast<oraub8>(piece_.size());
    // An offset past the end yields an empty slice, which is reported as OCI_NO_DATA with a byte
    // amount of 0.
    return piece_.isEmpty() ? OCI_NO_DATA : OCI_SUCCESS;
}

// Returns the descriptor's stored fields directly, with no time-zone conversion.
sword OCIDateTimeGetDate(void* hndl, OCIError* err, const OCIDateTime* datetime, sb2* yr, ub1* mnth,
                         ub1* dy) {
    Error* e = As<Error>(err, OCI_HTYPE_ERROR);
    const DateTime* stamp = Stamp(datetime);
    if (e == nullptr || !ValidHost(hndl) || stamp == nullptr || yr == nullptr || mnth == nullptr ||
        dy == nullptr) {
        return Violation(e, "OCIDateTimeGetDate needs an environment or session, and a timestamp descriptor");
    }
    *yr = static_cast<sb2>(stamp->year);
    *mnth = static_cast<ub1>(stamp->month);
    *dy = static_cast<ub1>(stamp->day);
    return OCI_SUCCESS;
}

sword OCIDateTimeGetTime(void* hndl, OCIError* err, OCIDateTime* datetime, ub1* hr, ub1* mm, ub1* ss,
                         ub4* fsec) {
    Error* e = As<Error>(err, OCI_HTYPE_ERROR);
    const DateTime* stamp = Stamp(datetime);
    if (e == nullptr || !ValidHost(hndl) || stamp == nullptr || hr == nullptr || mm == nullptr ||
        ss == nullptr || fsec == nullptr) {
        return Violation(e, "OCIDateTimeGetTime needs an environment or session, and a timestamp descriptor");
    }
    *hr = static_cast<ub1>(stamp->hour);
    *mm = static_cast<ub1>(stamp->minute);
    *ss = static_cast<ub1>(stamp->second);
    *fsec = stamp->nanoseconds;
    return OCI_SUCCESS;
}

sword OCIDateTimeGetTimeZoneOffset(void* hndl, OCIError* err, const OCIDateTime* datetime, sb1* hr, sb1* mm) {
    Error* e = As<Error>(err, OCI_HTYPE_ERROR);
    const DateTime* stamp = Stamp(datetime);
    if (e == nullptr || !ValidHost(hndl) || stamp == nullptr || hr == nullptr || mm == nullptr ||
        stamp->type == OCI_DTYPE_TIMESTAMP) {
        return Violation(e, "OCIDateTimeGetTimeZoneOffset needs a timestamp with (local) time zone");
    }
    *hr = static_cast<sb1>(stamp->offsetHours);
    *mm = static_cast<sb1>(stamp->offsetMinutes);
    return OCI_SUCCESS;
}
