/*
 * Finds a usable Oracle client library and returns its resolved entry table. Load walks
 * SearchFolders in order and, within each folder, tries LibraryNames in order. Each candidate file
 * goes through LoadFile, which caches one TOciApi per canonical path in Loaded. TryLoad opens the
 * file, resolves every entry point and rejects it when a required entry is missing or the client
 * version is below the minimum. Rejections gather in problems, and the linker's own search is the
 * last attempt before one EUniError is raised. Loaded is only touched while LoadMutex is held. Its
 * entries are never erased, so the references Load returns stay valid for the life of the process.
 */
#include "dac/oracle/UOciLibrary.h"

#include "dac/UUniError.h"

#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>
#include <link.h>
#include <map>
#include <memory>
#include <mutex>

namespace {

// The unversioned name comes first and the versioned names follow from newest to oldest, so within
// one folder a generic link wins over specific releases.
const char* const LibraryNames[] = {"libclntsh.so",      "libclntsh.so.23.1", "libclntsh.so.21.1",
                                    "libclntsh.so.19.1", "libclntsh.so.18.1", "libclntsh.so.12.1",
                                    "libclntsh.so.11.1"};

const QString InstallAdvice = QStringLiteral(
    "Install Oracle Instant Client %1.1 or later (the Basic or Basic Light package) and its libaio "
    "dependency (Debian: libaio1), then add the Instant Client folder to LD_LIBRARY_PATH or set ORACLE_HOME "
    "to it.");

// Folders matching pattern (one "*" in the last part) under parent, newest (highest name) first.
QStringList Matching(const QString& parent, const QString& pattern, const QString& suffix = QString()) {
    QStringList result;
    QDir dir(parent);
    // Name|Reversed sorts by descending string, not by number: "instantclient_9" lands ahead of
    // "instantclient_21" because '9' > '2'. A parent folder that does not exist yields an empty
    // list.
    const QStringList names =
        dir.entryList({pattern}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
    for (const QString& name : names) {
        // The suffix is appended without checking that it exists: "/usr/lib/oracle/19.3" becomes
        // "/usr/lib/oracle/19.3/client64/lib". Only the isFile checks in FindClientLibrary and
        // Load filter such paths out.
        result << dir.filePath(name) + suffix;
    }
    return result;
}

template <class F> bool Resolve(void* handle, const char* name, F& slot, QStringList& missing) {
    // The slot is always overwritten, so a symbol that is absent leaves null in the table rather
    // than an older value.
    slot = reinterpret_cast<F>(dlsym(handle, name));
    if (slot == nullptr) {
        missing << QString::fromLatin1(name);
    }
    return slot != nullptr;
}

// Resolves every entry point; returns the names of the required ones that are missing.
QStringList ResolveAll(void* h, TOciApi& api) {
    QStringList missing;
    Resolve(h, "OCIEnvNlsCreate", api.EnvNlsCreate, missing);
    Resolve(h, "OCIHandleAlloc", api.HandleAlloc, missing);
    Resolve(h, "OCIHandleFree", api.HandleFree, missing);
    Resolve(h, "OCIDescriptorAlloc", api.DescriptorAlloc, missing);
    Resolve(h, "OCIDescriptorFree", api.DescriptorFree, missing);
    Resolve(h, "OCIAttrSet", api.AttrSet, missing);
    Resolve(h, "OCIAttrGet", api.AttrGet, missing);
    Resolve(h, "OCIServerAttach", api.ServerAttach, missing);
    Resolve(h, "OCIServerDetach", api.ServerDetach, missing);
    Resolve(h, "OCISessionBegin", api.SessionBegin, missing);
    Resolve(h, "OCISessionEnd", api.SessionEnd, missing);
    Resolve(h, "OCIErrorGet", api.ErrorGet, missing);
    Resolve(h, "OCIStmtPrepare2", api.StmtPrepare2, missing);
    Resolve(h, "OCIStmtRelease", api.StmtRelease, missing);
    Resolve(h, "OCIBindByName2", api.BindByName2, missing);
    Resolve(h, "OCIStmtExecute", api.StmtExecute, missing);
    Resolve(h, "OCIParamGet", api.ParamGet, missing);
    Resolve(h, "OCIDefineByPos2", api.DefineByPos2, missing);
    Resolve(h, "OCIStmtFetch2", api.StmtFetch2, missing);
    Resolve(h, "OCITransCommit", api.TransCommit, missing);
    Resolve(h, "OCITransRollback", api.TransRollback, missing);
    Resolve(h, "OCILobRead2", api.LobRead2, missing);
    Resolve(h, "OCILobWrite2", api.LobWrite2, missing);
    Resolve(h, "OCILobGetLength2", api.LobGetLength2, missing);
    Resolve(h, "OCILobCreateTemporary", api.LobCreateTemporary, missing);
    Resolve(h, "OCILobFreeTemporary", api.LobFreeTemporary, missing);
    Resolve(h, "OCIDateTimeGetDate", api.DateTimeGetDate, missing);
    Resolve(h, "OCIDateTimeGetTime", api.DateTimeGetTime, missing);
    Resolve(h, "OCIDateTimeGetTimeZoneOffset", api.DateTimeGetTimeZoneOffset, missing);
    Resolve(h, "OCIServerRelease", api.ServerRelease, missing);
    Resolve(h, "OCIClientVersion", api.ClientVersion, missing);
    // The names collected in optional are thrown away, so absent optional entries simply stay null
    // and the library is still accepted; callers must test Break, Reset and ServerRelease2 before
    // calling them.
    QStringList optional;
    Resolve(h, "OCIServerRelease2", api.ServerRelease2, optional);
    Resolve(h, "OCIBreak", api.Break, optional);
    Resolve(h, "OCIReset", api.Reset, optional);
    return missing;
}

// Loads one file; on failure adds a line to problems and returns null.
std::unique_ptr<TOciApi> TryLoad(const QString& path, QStringList& problems) {
    // RTLD_NOW resolves every symbol the library needs right away, so a broken dependency chain,
    // such as missing libaio, fails here with dlerror text instead of at some later call.
    // RTLD_LOCAL keeps the client's symbols out of the global namespace.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        problems << QString::fromLocal8Bit(dlerror());
        return nullptr;
    }
    auto api = std::make_unique<TOciApi>();
    api->LibraryPath = path;
    const QStringList missing = ResolveAll(handle, *api);
    // When OCIClientVersion cannot be resolved, ClientMajor stays 0, which falls below any
    // positive minimum and rejects the file below.
    if (api->ClientVersion != nullptr) {
        oci::sword major = 0, minor = 0, update = 0, patch = 0, port = 0;
        api->ClientVersion(&major, &minor, &update, &patch, &port);
        api->ClientMajor = major;
        api->ClientMinor = minor;
    }
    if (!missing.isEmpty() || api->ClientMajor < TOciLibrary::MinimumMajorVersion) {
        // Left loaded: unloading a client library that may have started threads is not safe.
        problems << QStringLiteral("%1: client version %2.%3 is too old%4")
                        .arg(path)
                        .arg(api->ClientMajor)
                        .arg(api->ClientMinor)
                        .arg(missing.isEmpty() ? QString()
                                               : QStringLiteral(" (missing ") + missing.join(", ") + ")");
        return nullptr;
    }
    return api;
}

// Path of the file a bare-name dlopen found.
QString LoadedPath(void* handle, const QString& fallback) {
    // RTLD_DI_LINKMAP gives the link_map of the loaded object, and l_name is the path the linker
    // actually resolved. An empty name falls back to the bare name.
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr &&
        map->l_name[0] != '\0') {
        return QFile::decodeName(map->l_name);
    }
    return fallback;
}

// Guarded by LoadMutex: Load takes the lock, and Load is the only caller of LoadFile and
// LoadFromSystemPath.
std::mutex LoadMutex;
std::map<QString, std::unique_ptr<TOciApi>> Loaded;

const TOciApi* LoadFile(const QString& path, QStringList& problems) {
    // Keying on the canonical path lets a symlink and its target share one entry: libclntsh.so
    // pointing at libclntsh.so.19.1 is loaded once. When canonicalFilePath fails it returns empty,
    // and the path is used as given.
    const QString key =
        QFileInfo(path).canonicalFilePath().isEmpty() ? path : QFileInfo(path).canonicalFilePath();
    auto it = Loaded.find(key);
    if (it != Loaded.end()) {
        return it->second.get();
    }
    // A rejected file is not stored, so every later Load opens and checks it again.
    std::unique_ptr<TOciApi> api = TryLoad(path, problems);
    if (!api) {
        return nullptr;
    }
    return (Loaded[key] = std::move(api)).get();
}

// The dynamic linker's own search for the plain name (ld.so.cache, /lib, /usr/lib).
const TOciApi* LoadFromSystemPath(QStringList& problems) {
    // A bare name makes dlopen use the linker's search, including LD_LIBRARY_PATH and ld.so.cache.
    // A hit on a file already loaded from the folder list maps to the same cache key.
    void* handle = dlopen(LibraryNames[0], RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return nullptr; // not found: the common case, reported by the folder list
    }
    return LoadFile(LoadedPath(handle, QString::fromLatin1(LibraryNames[0])), problems);
}

} // namespace

QStringList TOciLibrary::SearchFolders() {
    QStringList folders;
    // SkipEmptyParts drops the empty entries produced by "a::b" or a trailing ':'.
    for (const QString& dir : qEnvironmentVariable("LD_LIBRARY_PATH").split(':', Qt::SkipEmptyParts)) {
        folders << dir;
    }
    const QString home = qEnvironmentVariable("ORACLE_HOME");
    if (!home.isEmpty()) {
        folders << QDir(home).filePath("lib") << home;
    }
    folders << Matching("/opt/oracle", "instantclient*");
    folders << Matching("/usr/lib/oracle", "*", "/client64/lib");
    folders << Matching("/usr/local/lib", "instantclient*");
    // removeDuplicates keeps the first occurrence, so a folder keeps its earliest position.
    // Comparison is by exact string, so "/opt/x" and "/opt/x/" both stay.
    folders.removeDuplicates();
    return folders;
}

QString TOciLibrary::FindClientLibrary() {
    // Uses the same folder and name order as Load but never opens the file, so the path it returns
    // may be one that Load rejects as too old or incomplete.
    for (const QString& folder : SearchFolders()) {
        for (const char* name : LibraryNames) {
            const QString path = QDir(folder).filePath(QString::fromLatin1(name));
            if (QFileInfo(path).isFile()) {
                return path;
            }
        }
    }
    return QString();
}

const TOciApi& TOciLibrary::Load() {
    // Held for the whole search: concurrent first calls wait, then find the winner's entry in
    // Loaded.
    std::lock_guard<std::mutex> lock(LoadMutex);
    QStringList problems;
    const QStringList folders = SearchFolders();
    for (const QString& folder : folders) {
        for (const char* name : LibraryNames) {
            const QString path = QDir(folder).filePath(QString::fromLatin1(name));
            // Absent files are skipped silently, so problems lists only files that exist but were
            // unusable.
            if (!QFileInfo(path).isFile()) {
                continue;
            }
            // A rejected file has already added its line to problems inside LoadFile, and the
            // search goes on with the next name and folder.
            if (const TOciApi* api = LoadFile(path, problems)) {
                return *api;
            }
        }
    }
    if (const TOciApi* api = LoadFromSystemPath(problems)) {
        return *api;
    }
    QString message =
        QStringLiteral("The Oracle client library (libclntsh.so) could not be loaded. Looked in: ");
    // The folder list names every place searched, followed by the linker search and then each
    // found-but-unusable file with its reason.
    message += folders.isEmpty() ? QStringLiteral("(no folders)") : folders.join(", ");
    message += QStringLiteral(", and the system library path.");
    if (!problems.isEmpty()) {
        message += QStringLiteral(" Found but unusable: ") + problems.join("; ") + ".";
    }
    message += ' ' + InstallAdvice.arg(MinimumMajorVersion);
    throw EUniError(0, message);
}
