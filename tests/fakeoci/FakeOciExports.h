/*
 * Declares every entry point the fake client exports, with C linkage and default visibility so a
 * loader can find them by their plain names. The types and constants come from the provider's
 * UOciApi.h, so both sides share one set of definitions. Two macros shape which symbols exist:
 * FAKEOCI_OLD_CLIENT leaves out OCIBindByName2, OCIDefineByPos2 and OCIServerRelease2, and
 * FAKEOCI_NO_RELEASE2 leaves out only OCIServerRelease2. A caller that probes for these symbols
 * therefore sees the surface of the client that variant plays, and OCIClientVersion reports the
 * matching version.
 */
#pragma once
// The fake client's own prototypes of the entry points it exports. They are written out here rather
// than taken from the provider's function-pointer types; FakeOciSignatures.cpp checks at compile time
// that both agree, so a wrong signature on either side fails the build.

#include "dac/oracle/UOciApi.h"

// extern "C" keeps the names unmangled to match the C API, and the visibility attribute keeps each
// symbol exported even when the library is built with hidden visibility by default.
#define FAKEOCI_EXPORT extern "C" __attribute__((visibility("default")))

using namespace oci;

// The implementation ignores the allocator callbacks, ctxp and usrmempp. It demands OCI_THREADED,
// AL32UTF8 for both character sets and no extra memory.
FAKEOCI_EXPORT sword OCIEnvNlsCreate(OCIEnv** envhpp, ub4 mode, void* ctxp, void* (*malocfp)(void*, size_t),
                                     void* (*ralocfp)(void*, void*, size_t), void (*mfreefp)(void*, void*),
                                     size_t xtramem_sz, void** usrmempp, ub2 charset, ub2 ncharset);
// Only error, server, service context and session handles can be allocated here, each under a live
// environment.
FAKEOCI_EXPORT sword OCIHandleAlloc(const void* parenth, void** hndlpp, ub4 type, size_t xtramem_sz,
                                    void** usrmempp);
// The type must match the handle's tracked type. Freeing an environment reports leaks, and
// statement, attached server and begun session handles are flagged but still released.
FAKEOCI_EXPORT sword OCIHandleFree(void* hndlp, ub4 type);
// Covers LOB locators and the three timestamp descriptor types.
FAKEOCI_EXPORT sword OCIDescriptorAlloc(const void* parenth, void** descpp, ub4 type, size_t xtramem_sz,
                                        void** usrmempp);
FAKEOCI_EXPORT sword OCIDescriptorFree(void* descp, ub4 type);
// Accepts only the target handle and attribute combinations the fake handles; anything else is a
// violation.
FAKEOCI_EXPORT sword OCIAttrSet(void* trgthndlp, ub4 trghndltyp, void* attributep, ub4 size, ub4 attrtype,
                                OCIError* errhp);
FAKEOCI_EXPORT sword OCIAttrGet(const void* trgthndlp, ub4 trghndltyp, void* attributep, ub4* sizep,
                                ub4 attrtype, OCIError* errhp);
FAKEOCI_EXPORT sword OCIServerAttach(OCIServer* srvhp, OCIError* errhp, const OraText* dblink, sb4 dblink_len,
                                     ub4 mode);
FAKEOCI_EXPORT sword OCIServerDetach(OCIServer* srvhp, OCIError* errhp, ub4 mode);
FAKEOCI_EXPORT sword OCISessionBegin(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 credt,
                                     ub4 mode);
FAKEOCI_EXPORT sword OCISessionEnd(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 mode);
// Only record 1 of an error handle exists; an environment handle always answers OCI_NO_DATA.
FAKEOCI_EXPORT sword OCIErrorGet(void* hndlp, ub4 recordno, OraText* sqlstate, sb4* errcodep, OraText* bufp,
                                 ub4 bufsiz, ub4 type);
FAKEOCI_EXPORT sword OCIStmtPrepare2(OCISvcCtx* svchp, OCIStmt** stmthp, OCIError* errhp,
                                     const OraText* stmttext, ub4 stmt_len, const OraText* key, ub4 keylen,
                                     ub4 language, ub4 mode);
FAKEOCI_EXPORT sword OCIStmtRelease(OCIStmt* stmthp, OCIError* errhp, const OraText* key, ub4 keylen,
                                    ub4 mode);
FAKEOCI_EXPORT sword OCIStmtExecute(OCISvcCtx* svchp, OCIStmt* stmtp, OCIError* errhp, ub4 iters, ub4 rowoff,
                                    const OCISnapshot* snap_in, OCISnapshot* snap_out, ub4 mode);
// A statement column position counts from 1; a batch error position counts from 0 and is copied
// into an already-allocated error handle passed in through parmdpp.
FAKEOCI_EXPORT sword OCIParamGet(const void* hndlp, ub4 htype, OCIError* errhp, void** parmdpp, ub4 pos);
FAKEOCI_EXPORT sword OCIStmtFetch2(OCIStmt* stmtp, OCIError* errhp, ub4 nrows, ub2 orientation,
                                   sb4 fetchOffset, ub4 mode);
FAKEOCI_EXPORT sword OCITransCommit(OCISvcCtx* svchp, OCIError* errhp, ub4 flags);
FAKEOCI_EXPORT sword OCITransRollback(OCISvcCtx* svchp, OCIError* errhp, ub4 flags);
FAKEOCI_EXPORT sword OCILobGetLength2(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, oraub8* lenp);
FAKEOCI_EXPORT sword OCILobCreateTemporary(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub2 csid,
                                           ub1 csfrm, ub1 lobtype, boolean cache, OCIDuration duration);
FAKEOCI_EXPORT sword OCILobFreeTemporary(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp);
FAKEOCI_EXPORT sword OCILobRead2(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, oraub8* byte_amtp,
                                 oraub8* char_amtp, oraub8 offset, void* bufp, oraub8 bufl, ub1 piece,
                                 void* ctxp, sb4 (*cbfp)(void*, const void*, oraub8, ub1, void**, oraub8*),
                                 ub2 csid, ub1 csfrm);
FAKEOCI_EXPORT sword OCILobWrite2(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, oraub8* byte_amtp,
                                  oraub8* char_amtp, oraub8 offset, void* bufp, oraub8 buflen, ub1 piece,
                                  void* ctxp, sb4 (*cbfp)(void*, void*, oraub8*, ub1*, void**, oraub8*),
                                  ub2 csid, ub1 csfrm);
FAKEOCI_EXPORT sword OCIDateTimeGetDate(void* hndl, OCIError* err, const OCIDateTime* datetime, sb2* yr,
                                        ub1* mnth, ub1* dy);
FAKEOCI_EXPORT sword OCIDateTimeGetTime(void* hndl, OCIError* err, OCIDateTime* datetime, ub1* hr, ub1* mm,
                                        ub1* ss, ub4* fsec);
FAKEOCI_EXPORT sword OCIDateTimeGetTimeZoneOffset(void* hndl, OCIError* err, const OCIDateTime* datetime,
                                                  sb1* hr, sb1* mm);
// Answers only for a logged-on service context and packs the version in the pre-18 layout.
FAKEOCI_EXPORT sword OCIServerRelease(void* hndlp, OCIError* errhp, OraText* bufp, ub4 bufsz, ub1 hndltype,
                                      ub4* version);
// Reports 11.2.0.4.0, 12.2.0.1.0 or 19.0.0.0.0 depending on the variant built.
FAKEOCI_EXPORT void OCIClientVersion(sword* major_version, sword* minor_version, sword* update_num,
                                     sword* patch_num, sword* port_update_num);

// Left out of the variant that plays a pre-12 client.
#ifndef FAKEOCI_OLD_CLIENT
FAKEOCI_EXPORT sword OCIBindByName2(OCIStmt* stmtp, OCIBind** bindpp, OCIError* errhp,
                                    const OraText* placeholder, sb4 placeh_len, void* valuep, sb8 value_sz,
                                    ub2 dty, void* indp, ub4* alenp, ub2* rcodep, ub4 maxarr_len,
                                    ub4* curelep, ub4 mode);
// Not exported in the pre-12 variant, along with OCIBindByName2.
FAKEOCI_EXPORT sword OCIDefineByPos2(OCIStmt* stmtp, OCIDefine** defnpp, OCIError* errhp, ub4 position,
                                     void* valuep, sb8 value_sz, ub2 dty, void* indp, ub4* rlenp, ub2* rcodep,
                                     ub4 mode);
#endif
// Left out of the pre-12 variant and of the variant that plays a 12.2 client.
#if !defined(FAKEOCI_OLD_CLIENT) && !defined(FAKEOCI_NO_RELEASE2)
FAKEOCI_EXPORT sword OCIServerRelease2(void* hndlp, OCIError* errhp, OraText* bufp, ub4 bufsz, ub1 hndltype,
                                       ub4* version, ub4 mode);
#endif
