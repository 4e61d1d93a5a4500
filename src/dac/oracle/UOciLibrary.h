#pragma once
// Finds and loads the Oracle client library (libclntsh.so) at run time and resolves the entry points
// the provider uses. A missing or too old library gives one EUniError that says where we looked and
// how to install Instant Client; nothing is called through a null pointer.

#include "dac/oracle/UOciApi.h"

#include <QString>
#include <QStringList>

// The entry points of one loaded client library.
struct TOciApi {
    oci::TOCIEnvNlsCreate EnvNlsCreate = nullptr;
    oci::TOCIHandleAlloc HandleAlloc = nullptr;
    oci::TOCIHandleFree HandleFree = nullptr;
    oci::TOCIDescriptorAlloc DescriptorAlloc = nullptr;
    oci::TOCIDescriptorFree DescriptorFree = nullptr;
    oci::TOCIAttrSet AttrSet = nullptr;
    oci::TOCIAttrGet AttrGet = nullptr;
    oci::TOCIServerAttach ServerAttach = nullptr;
    oci::TOCIServerDetach ServerDetach = nullptr;
    oci::TOCISessionBegin SessionBegin = nullptr;
    oci::TOCISessionEnd SessionEnd = nullptr;
    oci::TOCIErrorGet ErrorGet = nullptr;
    oci::TOCIStmtPrepare2 StmtPrepare2 = nullptr;
    oci::TOCIStmtRelease StmtRelease = nullptr;
    oci::TOCIBindByName2 BindByName2 = nullptr;
    oci::TOCIStmtExecute StmtExecute = nullptr;
    oci::TOCIParamGet ParamGet = nullptr;
    oci::TOCIDefineByPos2 DefineByPos2 = nullptr;
    oci::TOCIStmtFetch2 StmtFetch2 = nullptr;
    oci::TOCITransCommit TransCommit = nullptr;
    oci::TOCITransRollback TransRollback = nullptr;
    oci::TOCILobRead2 LobRead2 = nullptr;
    oci::TOCILobWrite2 LobWrite2 = nullptr;
    oci::TOCILobGetLength2 LobGetLength2 = nullptr;
    oci::TOCILobCreateTemporary LobCreateTemporary = nullptr;
    oci::TOCILobFreeTemporary LobFreeTemporary = nullptr;
    oci::TOCIDateTimeGetDate DateTimeGetDate = nullptr;
    oci::TOCIDateTimeGetTime DateTimeGetTime = nullptr;
    oci::TOCIDateTimeGetTimeZoneOffset DateTimeGetTimeZoneOffset = nullptr;
    oci::TOCIServerRelease ServerRelease = nullptr;
    oci::TOCIClientVersion ClientVersion = nullptr;
    oci::TOCIServerRelease2 ServerRelease2 = nullptr; // optional: client 18 and later
    oci::TOCIBreak Break = nullptr;                   // optional: Stop then waits for the statement
    oci::TOCIReset Reset = nullptr;                   // optional

    QString LibraryPath;
    int ClientMajor = 0;
    int ClientMinor = 0;
};

class TOciLibrary {
public:
    // Folders searched for the client library, in this order:
    //   1. every folder of LD_LIBRARY_PATH, in its order;
    //   2. $ORACLE_HOME/lib, then $ORACLE_HOME;
    //   3. the usual Instant Client folders, newest version first: /opt/oracle/instantclient*,
    //      /usr/lib/oracle/*/client64/lib, /usr/local/lib/instantclient*;
    // then, after these, the dynamic linker's own search (ld.so.cache, system folders).
    // In each folder libclntsh.so is tried first, then its versioned names.
    static QStringList SearchFolders();
    // The first client library file found in SearchFolders() (without loading it), or "".
    static QString FindClientLibrary();
    // The client library the current process uses, loading it on first use (each file is loaded once
    // and stays loaded). Raises EUniError with the install advice when none is usable.
    static const TOciApi& Load();

    static constexpr int MinimumMajorVersion = 12;
};
