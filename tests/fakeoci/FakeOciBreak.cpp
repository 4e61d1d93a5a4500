// OCIBreak and OCIReset of the fake client: accepted on a logged-on service context and logged, so a
// test sees that Stop reached the client. The fake's round trips are not cut short by a break.

#include "FakeOciExports.h"
#include "FakeOciState.h"

using namespace fake;

namespace {

sword BreakCall(void* hndlp, OCIError* errhp, const char* name) {
    Error* err = As<Error>(errhp, OCI_HTYPE_ERROR);
    SvcCtx* svc = As<SvcCtx>(hndlp, OCI_HTYPE_SVCCTX);
    if (err == nullptr || svc == nullptr || svc->session == nullptr || !svc->session->begun) {
        return Violation(err, QStringLiteral("%1 without a logged-on service context or an error handle")
                                  .arg(QLatin1String(name)));
    }
    Log(QLatin1String(name));
    return OCI_SUCCESS;
}

} // namespace

FAKEOCI_EXPORT sword OCIBreak(void* hndlp, OCIError* errhp) {
    return BreakCall(hndlp, errhp, "break");
}

FAKEOCI_EXPORT sword OCIReset(void* hndlp, OCIError* errhp) {
    return BreakCall(hndlp, errhp, "reset");
}
