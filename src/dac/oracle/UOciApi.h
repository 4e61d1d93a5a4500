/*
 * Declares the integer aliases, opaque handle structs, constant codes and function-pointer types
 * through which the Oracle provider reaches the client library. Each function-pointer type is cast
 * from a dlsym result in UOciLibrary with nothing checking it, so it has to match the real entry
 * point exactly. The handle structs are never defined and are only ever used through pointers. The
 * constants are grouped by the argument they feed: return codes from every call, type codes for
 * handle and descriptor allocation, attribute numbers for AttrGet and AttrSet, mode flags,
 * statement types and SQLT data type codes.
 */
#pragma once
// Our declarations of the Oracle Call Interface pieces the Oracle provider uses, written from the
// public OCI documentation. The client library is loaded at run time (UOciLibrary), so only types,
// constants and function-pointer types live here; nothing is linked against.

#include <cstddef>
#include <cstdint>

namespace oci {

using sword = int;
using sb1 = std::int8_t;
using sb2 = std::int16_t;
using sb4 = std::int32_t;
using sb8 = std::int64_t;
using ub1 = std::uint8_t;
using ub2 = std::uint16_t;
using ub4 = std::uint32_t;
using oraub8 = std::uint64_t;
using OraText = unsigned char;
using boolean = int;
using OCIDuration = ub2;

// Opaque handles and descriptors.
struct OCIEnv;
// Most of the function types below take an OCIError* as their error handle; TOCIErrorGet reads the
// diagnostics of a failed call back out of it.
struct OCIError;
struct OCISvcCtx;
struct OCIStmt;
struct OCIBind;
struct OCIDefine;
struct OCIServer;
struct OCISession;
struct OCISnapshot;
struct OCIParam;
struct OCILobLocator;
struct OCIDateTime;

// Return codes.
constexpr sword OCI_SUCCESS = 0;
// Of the return codes, only OCI_SUCCESS and OCI_SUCCESS_WITH_INFO report a call that did its work;
// OCI_NO_DATA is how a fetch signals that there are no more rows.
constexpr sword OCI_SUCCESS_WITH_INFO = 1;
constexpr sword OCI_NEED_DATA = 99;
constexpr sword OCI_NO_DATA = 100;
constexpr sword OCI_ERROR = -1;
constexpr sword OCI_INVALID_HANDLE = -2;
// OCI_STILL_EXECUTING and OCI_CONTINUE appear only in non-blocking mode and callback flows.
constexpr sword OCI_STILL_EXECUTING = -3123;
constexpr sword OCI_CONTINUE = -24200;

// Handle types.
constexpr ub4 OCI_HTYPE_ENV = 1;
// The ub4 handle types are the type argument of TOCIHandleAlloc, TOCIHandleFree, TOCIAttrGet/Set
// and TOCIErrorGet, so each one must match the handle actually passed.
constexpr ub4 OCI_HTYPE_ERROR = 2;
constexpr ub4 OCI_HTYPE_SVCCTX = 3;
constexpr ub4 OCI_HTYPE_STMT = 4;
constexpr ub4 OCI_HTYPE_BIND = 5;
constexpr ub4 OCI_HTYPE_DEFINE = 6;
constexpr ub4 OCI_HTYPE_DESCRIBE = 7;
constexpr ub4 OCI_HTYPE_SERVER = 8;
constexpr ub4 OCI_HTYPE_SESSION = 9;

// Descriptor types.
constexpr ub4 OCI_DTYPE_LOB = 50;
// Descriptors are allocated with TOCIDescriptorAlloc and freed with TOCIDescriptorFree, not with
// the handle functions; UOracleBind pairs OCI_DTYPE_LOB with both.
constexpr ub4 OCI_DTYPE_PARAM = 53;
constexpr ub4 OCI_DTYPE_TIMESTAMP = 68;
constexpr ub4 OCI_DTYPE_TIMESTAMP_TZ = 69;
constexpr ub4 OCI_DTYPE_TIMESTAMP_LTZ = 70;

// Attributes (the same number means different things on different handle types).
constexpr ub4 OCI_ATTR_DATA_SIZE = 1;
constexpr ub4 OCI_ATTR_DATA_TYPE = 2;
constexpr ub4 OCI_ATTR_NAME = 4;
constexpr ub4 OCI_ATTR_PRECISION = 5;
constexpr ub4 OCI_ATTR_SCALE = 6;
// OCI_ATTR_SERVER and OCI_ATTR_SCALE share the value 6, so the handle type given alongside decides
// which one is read or set.
constexpr ub4 OCI_ATTR_SERVER = 6;
constexpr ub4 OCI_ATTR_SESSION = 7;
// In the same way, OCI_ATTR_SESSION and OCI_ATTR_IS_NULL share 7.
constexpr ub4 OCI_ATTR_IS_NULL = 7;
constexpr ub4 OCI_ATTR_ROW_COUNT = 9;
constexpr ub4 OCI_ATTR_PREFETCH_ROWS = 11;
constexpr ub4 OCI_ATTR_PREFETCH_MEMORY = 13;
constexpr ub4 OCI_ATTR_FSPRECISION = 16;
constexpr ub4 OCI_ATTR_PARAM_COUNT = 18;
constexpr ub4 OCI_ATTR_USERNAME = 22;
constexpr ub4 OCI_ATTR_PASSWORD = 23;
constexpr ub4 OCI_ATTR_STMT_TYPE = 24;
constexpr ub4 OCI_ATTR_CHARSET_FORM = 32;
constexpr ub4 OCI_ATTR_MAXDATA_SIZE = 33;
constexpr ub4 OCI_ATTR_NUM_DML_ERRORS = 73;
constexpr ub4 OCI_ATTR_DML_ROW_OFFSET = 74;
constexpr ub4 OCI_ATTR_STMTCACHESIZE = 176;
constexpr ub4 OCI_ATTR_ROWS_FETCHED = 197;
constexpr ub4 OCI_ATTR_CHAR_SIZE = 286;

// Modes.
constexpr ub4 OCI_DEFAULT = 0;
// These are bit flags that a mode argument combines with |. OCI_CRED_RDBMS and OCI_CRED_EXT are
// different: they are alternative credential kinds, not flags.
constexpr ub4 OCI_THREADED = 0x1;
constexpr ub4 OCI_CRED_RDBMS = 1;
constexpr ub4 OCI_CRED_EXT = 2;
constexpr ub4 OCI_SYSDBA = 0x2;
constexpr ub4 OCI_SYSOPER = 0x4;
constexpr ub4 OCI_STMT_CACHE = 0x40;
// The execute-mode flags (describe only, commit on success, batch errors) can be ORed into the
// mode argument of TOCIStmtExecute.
constexpr ub4 OCI_DESCRIBE_ONLY = 0x10;
constexpr ub4 OCI_COMMIT_ON_SUCCESS = 0x20;
constexpr ub4 OCI_BATCH_ERRORS = 0x80;
// Declared ub2 because TOCIStmtFetch2 takes its fetch orientation as a ub2.
constexpr ub2 OCI_FETCH_NEXT = 0x2;
constexpr ub4 OCI_NTV_SYNTAX = 1;
// The ub1 piece argument of TOCILobRead2 and TOCILobWrite2. UOracleBind writes each LOB value in
// one piece.
constexpr ub1 OCI_ONE_PIECE = 0;

// Statement types (OCI_ATTR_STMT_TYPE).
constexpr ub2 OCI_STMT_SELECT = 1;
constexpr ub2 OCI_STMT_UPDATE = 2;
constexpr ub2 OCI_STMT_DELETE = 3;
constexpr ub2 OCI_STMT_INSERT = 4;
constexpr ub2 OCI_STMT_BEGIN = 8;
constexpr ub2 OCI_STMT_DECLARE = 9;
constexpr ub2 OCI_STMT_MERGE = 16;

// External and internal data type codes.
constexpr ub2 SQLT_CHR = 1;
constexpr ub2 SQLT_NUM = 2;
constexpr ub2 SQLT_INT = 3;
constexpr ub2 SQLT_FLT = 4;
constexpr ub2 SQLT_LNG = 8;
constexpr ub2 SQLT_RID = 11;
constexpr ub2 SQLT_DAT = 12;
constexpr ub2 SQLT_BFLOAT = 21;
constexpr ub2 SQLT_BDOUBLE = 22;
constexpr ub2 SQLT_BIN = 23;
constexpr ub2 SQLT_LBI = 24;
constexpr ub2 SQLT_AFC = 96;
constexpr ub2 SQLT_IBFLOAT = 100;
constexpr ub2 SQLT_IBDOUBLE = 101;
constexpr ub2 SQLT_RDD = 104;
constexpr ub2 SQLT_NTY = 108;
constexpr ub2 SQLT_CLOB = 112;
constexpr ub2 SQLT_BLOB = 113;
constexpr ub2 SQLT_BFILE = 114;
constexpr ub2 SQLT_RSET = 116;
constexpr ub2 SQLT_TIMESTAMP = 187;
constexpr ub2 SQLT_TIMESTAMP_TZ = 188;
constexpr ub2 SQLT_INTERVAL_YM = 189;
constexpr ub2 SQLT_INTERVAL_DS = 190;
constexpr ub2 SQLT_UROWID = 208;
constexpr ub2 SQLT_TIMESTAMP_LTZ = 232;
constexpr ub2 SQLT_BOL = 252;

// Large objects, character sets.
constexpr ub1 OCI_TEMP_BLOB = 1;
constexpr ub1 OCI_TEMP_CLOB = 2;
constexpr OCIDuration OCI_DURATION_SESSION = 10;
// Charset forms for OCI_ATTR_CHARSET_FORM and for the form argument of the LOB calls: SQLCS_NCHAR
// selects the national character set, SQLCS_IMPLICIT the database set.
constexpr ub1 SQLCS_IMPLICIT = 1;
constexpr ub1 SQLCS_NCHAR = 2;
// Values stored in the sb2 indicator arrays handed to binds and defines; OCI_IND_NULL marks an
// element as SQL NULL whatever its data bytes hold.
constexpr sb2 OCI_IND_NULL = -1;
constexpr sb2 OCI_IND_NOTNULL = 0;
// Declared ub2 to fit the two trailing ub2 character-set parameters of TOCIEnvNlsCreate.
constexpr ub2 AL32UTF8_CHARSET_ID = 873;

// Function-pointer types of the entry points, resolved with dlsym.
using TMallocHook = void* (*)(void*, size_t);
using TReallocHook = void* (*)(void*, void*, size_t);
using TFreeHook = void (*)(void*, void*);
using TLobReadCallback = sb4 (*)(void*, const void*, oraub8, ub1, void**, oraub8*);
using TLobWriteCallback = sb4 (*)(void*, void*, oraub8*, ub1*, void**, oraub8*);

using TOCIEnvNlsCreate = sword (*)(OCIEnv**, ub4, void*, TMallocHook, TReallocHook, TFreeHook, size_t, void**,
                                   ub2, ub2);
using TOCIHandleAlloc = sword (*)(const void*, void**, ub4, size_t, void**);
using TOCIHandleFree = sword (*)(void*, ub4);
using TOCIDescriptorAlloc = sword (*)(const void*, void**, ub4, size_t, void**);
using TOCIDescriptorFree = sword (*)(void*, ub4);
using TOCIAttrSet = sword (*)(void*, ub4, void*, ub4, ub4, OCIError*);
using TOCIAttrGet = sword (*)(const void*, ub4, void*, ub4*, ub4, OCIError*);
using TOCIServerAttach = sword (*)(OCIServer*, OCIError*, const OraText*, sb4, ub4);
using TOCIServerDetach = sword (*)(OCIServer*, OCIError*, ub4);
using TOCISessionBegin = sword (*)(OCISvcCtx*, OCIError*, OCISession*, ub4, ub4);
using TOCISessionEnd = sword (*)(OCISvcCtx*, OCIError*, OCISession*, ub4);
using TOCIErrorGet = sword (*)(void*, ub4, OraText*, sb4*, OraText*, ub4, ub4);
using TOCIStmtPrepare2 = sword (*)(OCISvcCtx*, OCIStmt**, OCIError*, const OraText*, ub4, const OraText*, ub4,
                                   ub4, ub4);
using TOCIStmtRelease = sword (*)(OCIStmt*, OCIError*, const OraText*, ub4, ub4);
using TOCIBindByName2 = sword (*)(OCIStmt*, OCIBind**, OCIError*, const OraText*, sb4, void*, sb8, ub2, void*,
                                  ub4*, ub2*, ub4, ub4*, ub4);
using TOCIStmtExecute = sword (*)(OCISvcCtx*, OCIStmt*, OCIError*, ub4, ub4, const OCISnapshot*, OCISnapshot*,
                                  ub4);
using TOCIParamGet = sword (*)(const void*, ub4, OCIError*, void**, ub4);
using TOCIDefineByPos2 = sword (*)(OCIStmt*, OCIDefine**, OCIError*, ub4, void*, sb8, ub2, void*, ub4*, ub2*,
                                   ub4);
using TOCIStmtFetch2 = sword (*)(OCIStmt*, OCIError*, ub4, ub2, sb4, ub4);
using TOCITransCommit = sword (*)(OCISvcCtx*, OCIError*, ub4);
using TOCITransRollback = sword (*)(OCISvcCtx*, OCIError*, ub4);
using TOCILobRead2 = sword (*)(OCISvcCtx*, OCIError*, OCILobLocator*, oraub8*, oraub8*, oraub8, void*, oraub8,
                               ub1, void*, TLobReadCallback, ub2, ub1);
using TOCILobWrite2 = sword (*)(OCISvcCtx*, OCIError*, OCILobLocator*, oraub8*, oraub8*, oraub8, void*,
                                oraub8, ub1, void*, TLobWriteCallback, ub2, ub1);
using TOCILobGetLength2 = sword (*)(OCISvcCtx*, OCIError*, OCILobLocator*, oraub8*);
using TOCILobCreateTemporary = sword (*)(OCISvcCtx*, OCIError*, OCILobLocator*, ub2, ub1, ub1, boolean,
                                         OCIDuration);
using TOCILobFreeTemporary = sword (*)(OCISvcCtx*, OCIError*, OCILobLocator*);
using TOCIDateTimeGetDate = sword (*)(void*, OCIError*, const OCIDateTime*, sb2*, ub1*, ub1*);
using TOCIDateTimeGetTime = sword (*)(void*, OCIError*, OCIDateTime*, ub1*, ub1*, ub1*, ub4*);
using TOCIDateTimeGetTimeZoneOffset = sword (*)(void*, OCIError*, const OCIDateTime*, sb1*, sb1*);
using TOCIServerRelease = sword (*)(void*, OCIError*, OraText*, ub4, ub1, ub4*);
// Both take the service context (or the server handle) as the handle.
using TOCIBreak = sword (*)(void*, OCIError*);
using TOCIReset = sword (*)(void*, OCIError*);
using TOCIServerRelease2 = sword (*)(void*, OCIError*, OraText*, ub4, ub1, ub4*, ub4);
using TOCIClientVersion = void (*)(sword*, sword*, sword*, sword*, sword*);

} // namespace oci
