#pragma once
// State of the fake client library: handle objects, the registry of live handles (every handle passed
// in is checked against it), the call log, and the script a test gives through the environment:
//   PENDRAKE_FAKEOCI_SCRIPT  JSON file (read at each OCIEnvNlsCreate; without it every logon and
//                            statement succeeds):
//     "server": {"version": "19.3.0.0.0", "logonMs": milliseconds a logon takes (network and server)}
//     "users": [{"user", "password", "sysdba", "sysoper"}]      other logons fail with ORA-01017
//     "aliases": ["ORCL"]                                        other aliases fail with ORA-12154
//     "listener": {"host", "port", "sids": [], "services": []}   checks descriptors and Easy Connect
//     "statements": [{"match": text contained in the statement (blanks and case ignored),
//                     "columns": [{"name", "type", "size", "precision", "scale", "fsprecision"}],
//                     "rows": [[text or null, ...]], "error": "ORA-...", "warning": "ORA-...",
//                     "rowErrors": {"<0-based row counted over the statement's executions>": "ORA-..."},
//                     "rowCount": rows each iteration changes}]
//     "catalog": {...}  tables the statements the script does not answer run on (FakeOciCatalog.h)
//     "faults": {"<call>": {"<n>": "ORA-..."}}   the n-th call (1-based, counted since the script was
//                     read) of the kind fails: "execute", "fetch", "commit" (the open transaction is
//                     discarded, as ORA-02091 does), "lobwrite"
//   An error with a lost-link code (ORA-03113, ORA-03135), scripted for a call or a row, drops the link:
//   the server rolls the open transaction back and every later call needing it fails with ORA-03114.
//   PENDRAKE_FAKEOCI_LOG     file the calls are appended to, one line each (read with the script)
//   PENDRAKE_FAKEOCI_ROUNDTRIP_US  microseconds every call that reaches the server waits (execute,
//                            describe, fetch, commit, rollback, LOB writes and temporary LOBs), as
//                            over a network; unset or 0: none

#include "FakeOciExports.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace fake {

constexpr std::uint32_t Magic = 0x0FA4EC11;
constexpr int ViolationCode = 99999; // strictness failures come back as this error code

struct Object {
    std::uint32_t magic = Magic;
    ub4 type = 0;
    bool descriptor = false;
    Object* parent = nullptr;
    virtual ~Object() { magic = 0; }
};

struct ErrorRecord {
    int code = 0;
    QString message; // "ORA-nnnnn: text"
};

struct Env : Object {};

struct Error : Object {
    std::optional<ErrorRecord> last;
    std::vector<std::pair<ub4, ErrorRecord>> batch; // row offset, error of the last array execution
    ub4 rowOffset = 0;
};

struct Server : Object {
    bool attached = false;
    bool lost = false; // the link dropped: every call needing the server fails
};

// The settings a session converts texts under (ALTER SESSION changes them).
struct Nls {
    QChar decimal = '.';
    QChar group = ',';
    QString dateFormat = QStringLiteral("DD-MON-RR");
    QString timestampFormat = QStringLiteral("DD-MON-RR HH.MI.SSXFF AM");
    QString timestampTzFormat = QStringLiteral("DD-MON-RR HH.MI.SSXFF AM TZR");
};

struct Session : Object {
    Nls nls;
    QString currentSchema; // of the catalog: the user's unless ALTER SESSION changed it
    QByteArray user;
    QByteArray password;
    bool begun = false;
    bool lost = false; // its link dropped: it may be freed without ending it
};

struct SvcCtx : Object {
    Server* server = nullptr;
    Session* session = nullptr;
    bool pendingWork = false;
};

struct Column {
    QString name;
    QString typeName;
    ub2 dataType = 0;
    ub2 dataSize = 0;
    ub2 charSize = 0;
    sb2 precision = 0;
    sb1 scale = 0;
    ub1 form = 1;
    ub1 fsPrecision = 0;
    bool nullable = true;
};

using Row = std::vector<std::optional<QString>>;

struct Bind : Object {
    QString name;
    void* value = nullptr;
    sb8 valueSize = 0;
    ub2 dty = 0;
    sb2* ind = nullptr;
    ub4* alen = nullptr;
    ub1 form = SQLCS_IMPLICIT; // OCI_ATTR_CHARSET_FORM, set after the bind
};

struct Define : Object {
    void* value = nullptr;
    sb8 valueSize = 0;
    ub2 dty = 0;
    sb2* ind = nullptr;
    ub4* rlen = nullptr;
    ub2* rcode = nullptr;
};

struct CatalogPlan;

struct Stmt : Object {
    std::shared_ptr<CatalogPlan> plan; // set when the catalog runs the statement
    SvcCtx* svc = nullptr;
    QString sql;
    ub2 stmtType = 0;
    QStringList placeholders; // upper case, without ":"
    std::map<QString, Bind*> binds;
    std::map<ub4, Define*> defines;
    QJsonObject script; // the matching script entry, empty when none
    bool queryOpen = false;
    bool describedOnly = false; // columns known, nothing to fetch
    std::vector<Column> columns;
    std::vector<Row> rows;
    std::size_t nextRow = 0;
    ub4 rowCount = 0;
    ub4 rowsFetched = 0;
    ub4 numErrors = 0;
    qint64 iterationsSoFar = 0;
};

struct Param : Object {
    Column column;
    QByteArray name;
};

struct Lob : Object {
    bool temporary = false;
    bool isClob = true;
    bool nchar = false;
    QByteArray data; // UTF-8 for character LOBs
};

struct DateTime : Object {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    quint32 nanoseconds = 0;
    int offsetHours = 0, offsetMinutes = 0;
};

// Registry.
void Track(Object* object, ub4 type, bool descriptor, Object* parent);
Object* Find(const void* handle);
template <class T> T* As(const void* handle, ub4 type, bool descriptor = false) {
    Object* object = Find(handle);
    if (object == nullptr || object->type != type || object->descriptor != descriptor) {
        return nullptr;
    }
    return dynamic_cast<T*>(object);
}
// True when a live object of the handle type exists.
bool AnyLive(ub4 type);
// Frees object and everything created under it.
void Release(Object* object);
// Live objects under root (not root itself).
std::vector<Object*> Descendants(const Object* root);
QString TypeName(const Object* object);

// Log and errors.
void Log(const QString& line);
// True when calls are logged: rendering log texts is worth it only then.
bool Logging();
// Waits the scripted time of a logon.
void LogonTime();
// Waits the scripted round trip of a call that reaches the server.
void RoundTrip();
// Logs "violation: what", records it in err (when given) and returns OCI_ERROR.
sword Violation(Error* err, const QString& what);
// Records an error with its ORA- code and returns OCI_ERROR.
sword Fail(Error* err, int code, const QString& message);
sword Fail(Error* err, const ErrorRecord& record);
// "ORA-00942: table ..." -> code 942 and the text.
ErrorRecord ParseError(const QString& text);
// Bytes as a one-line text: backslash escapes for control characters.
QString Escape(const QByteArray& bytes);

// Faults.
bool IsLinkLossCode(int code);
// Counts the call of its kind; the error the script gives this call, if any.
std::optional<ErrorRecord> CallFault(const char* call);
// Fails with the record; when it is a link-loss error the server's link is gone from now on and its
// open work rolled back.
sword FailCall(Error* err, SvcCtx* svc, const ErrorRecord& record);
// A call over a link that dropped earlier: ORA-03114.
sword NotConnected(Error* err);
bool LinkLost(const SvcCtx* svc);

// Script.
void LoadScript();
const QJsonObject& Script();
// The script entry for a statement ("match": text contained in it, blanks and case ignored).
QJsonObject MatchStatement(const QString& sql);
std::vector<Column> ScriptColumns(const QJsonObject& entry);
std::vector<Row> ScriptRows(const QJsonObject& entry);
std::optional<ErrorRecord> CheckConnect(const QString& dblink);
std::optional<ErrorRecord> CheckLogon(const QByteArray& user, const QByteArray& password, ub4 credt,
                                      ub4 mode);

// SQL text.
QStringList Placeholders(const QString& sql);
ub2 StatementType(const QString& sql);

// Values.
// Writes row r of the define from a script value; sets truncated when the buffer is too small.
std::optional<QString> WriteDefine(const Column& column, const std::optional<QString>& value, Define& define,
                                   std::size_t r, bool& truncated);
// Element r of a bind as a log text; an error text when the element is malformed.
QString RenderBind(const Bind& bind, ub4 r, QString& problem);
// The checks of RenderBind that need no text (indicator, length within value_sz); empty when sound.
QString CheckBind(const Bind& bind, ub4 r);

} // namespace fake
