// Compile-time check that the fake's prototypes and the provider's function-pointer types agree.

#include "FakeOciExports.h"

#include <type_traits>

// decltype(&function) is the exact pointer type of the fake's function. If it differs from the
// provider's typedef in oci, the build stops with a message that names both.
#define FAKEOCI_SAME(function, pointerType)                                                                  \
    static_assert(std::is_same_v<decltype(&function), oci::pointerType>,                                     \
                  #function " differs from the provider's " #pointerType)

// The names checked here must also be declared by FakeOciExports.h. A missing one fails to
// compile, as does a mismatched one.
FAKEOCI_SAME(OCIEnvNlsCreate, TOCIEnvNlsCreate);
FAKEOCI_SAME(OCIHandleAlloc, TOCIHandleAlloc);
FAKEOCI_SAME(OCIHandleFree, TOCIHandleFree);
FAKEOCI_SAME(OCIDescriptorAlloc, TOCIDescriptorAlloc);
FAKEOCI_SAME(OCIDescriptorFree, TOCIDescriptorFree);
FAKEOCI_SAME(OCIAttrSet, TOCIAttrSet);
FAKEOCI_SAME(OCIAttrGet, TOCIAttrGet);
FAKEOCI_SAME(OCIServerAttach, TOCIServerAttach);
FAKEOCI_SAME(OCIServerDetach, TOCIServerDetach);
FAKEOCI_SAME(OCISessionBegin, TOCISessionBegin);
FAKEOCI_SAME(OCISessionEnd, TOCISessionEnd);
FAKEOCI_SAME(OCIErrorGet, TOCIErrorGet);
FAKEOCI_SAME(OCIStmtPrepare2, TOCIStmtPrepare2);
FAKEOCI_SAME(OCIStmtRelease, TOCIStmtRelease);
FAKEOCI_SAME(OCIStmtExecute, TOCIStmtExecute);
FAKEOCI_SAME(OCIParamGet, TOCIParamGet);
FAKEOCI_SAME(OCIStmtFetch2, TOCIStmtFetch2);
FAKEOCI_SAME(OCITransCommit, TOCITransCommit);
FAKEOCI_SAME(OCITransRollback, TOCITransRollback);
FAKEOCI_SAME(OCILobRead2, TOCILobRead2);
FAKEOCI_SAME(OCILobWrite2, TOCILobWrite2);
FAKEOCI_SAME(OCILobGetLength2, TOCILobGetLength2);
FAKEOCI_SAME(OCILobCreateTemporary, TOCILobCreateTemporary);
FAKEOCI_SAME(OCILobFreeTemporary, TOCILobFreeTemporary);
FAKEOCI_SAME(OCIDateTimeGetDate, TOCIDateTimeGetDate);
FAKEOCI_SAME(OCIDateTimeGetTime, TOCIDateTimeGetTime);
FAKEOCI_SAME(OCIDateTimeGetTimeZoneOffset, TOCIDateTimeGetTimeZoneOffset);
FAKEOCI_SAME(OCIServerRelease, TOCIServerRelease);
FAKEOCI_SAME(OCIClientVersion, TOCIClientVersion);
#ifndef FAKEOCI_OLD_CLIENT
// The ...2 bind and define entry points are checked only when FAKEOCI_OLD_CLIENT is not defined.
FAKEOCI_SAME(OCIBindByName2, TOCIBindByName2);
FAKEOCI_SAME(OCIDefineByPos2, TOCIDefineByPos2);
#endif
#if !defined(FAKEOCI_OLD_CLIENT) && !defined(FAKEOCI_NO_RELEASE2)
// OCIServerRelease2 needs FAKEOCI_NO_RELEASE2 to be undefined as well.
FAKEOCI_SAME(OCIServerRelease2, TOCIServerRelease2);
#endif
