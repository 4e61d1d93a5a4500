/*
 * Keeps the shared state of the fake OCI library: a registry of live handles and descriptors under
 * one recursive mutex, and a JSON test script that drives faults, canned statement answers,
 * listener and logon checks, logging and added latency. Objects are registered with Track, looked
 * up with Find, and freed with Release, which also frees everything below them in the parent
 * chain. LoadScript reads the environment and script and resets per-call fault counts; Script,
 * MatchStatement, CallFault, CheckConnect and CheckLogon answer from what it read. The error
 * helpers store an ORA-style record in the Error and return OCI_ERROR. FailCall also treats codes
 * 3113 and 3135 as a lost link and rolls back the catalog.
 */
#include "FakeOciState.h"

#include "FakeOciCatalog.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>

namespace fake {

namespace {

// Recursive because functions that hold the lock call others that lock again, such as Release
// calling Descendants, or LoadScript reaching Log through Violation.
std::recursive_mutex Mutex;
// Every object passed to Track and not yet released; Find and Descendants see only these.
std::set<Object*> Live;
QJsonObject CurrentScript;
// Numbered from 1 per kind; the script's "faults" entries use these numbers, written as strings,
// as keys.
std::map<QString, int> CallCounts; // calls of each fault kind since the script was read
QByteArray LogPath;                // read with the script: a lookup per call would cost more than the call
// Set by LoadScript; zero means RoundTrip adds no delay.
std::chrono::microseconds RoundTripTime{0};

// Collapses whitespace runs and upper-cases, so "select  a\n from t" and "SELECT A FROM T" compare
// equal.
QString Normalized(const QString& sql) {
    return sql.simplified().toUpper();
}

} // namespace

// Overwrites type, descriptor and parent; a null parent makes a root, and tracking the same object
// twice keeps one entry.
void Track(Object* object, ub4 type, bool descriptor, Object* parent) {
    std::lock_guard<std::recursive_mutex> lock(Mutex);
    object->type = type;
    object->descriptor = descriptor;
    object->parent = parent;
    Live.insert(object);
}

Object* Find(const void* handle) {
    std::lock_guard<std::recursive_mutex> lock(Mutex);
    auto* object = static_cast<Object*>(const_cast<void*>(handle));
    // Membership is tested before magic, and || stops early, so only registered pointers are
    // dereferenced; a released or foreign handle gives null.
    if (handle == nullptr || Live.count(object) == 0 || object->magic != Magic) {
        return nullptr;
    }
    return object;
}

// Counts handles only; descriptors of the same type number are skipped.
bool AnyLive(ub4 type) {
    std::lock_guard<std::recursive_mutex> lock(Mutex);
    for (const Object* object : Live) {
        if (object->type == type && !object->descriptor) {
            return true;
        }
    }
    return false;
}

// Walks each live object's parent chain to the top, so grandchildren are included too; the root
// itself is not. The cost is the number of live objects times the chain depth.
std::vector<Object*> Descendants(const Object* root) {
    std::lock_guard<std::recursive_mutex> lock(Mutex);
    std::vector<Object*> result;
    for (Object* object : Live) {
        for (const Object* p = object->parent; p != nullptr; p = p->parent) {
            if (p == root) {
                result.push_back(object);
                break;
            }
        }
    }
    return result;
}

void Release(Object* object) {
    std::lock_guard<std::recursive_mutex> lock(Mutex);
    // The list is built in full before anything is deleted, so no parent pointer is followed after
    // its object is freed.
    for (Object* child : Descendants(object)) {
        Live.erase(child);
        delete child;
    }
    Live.erase(object);
    delete object;
}

QString TypeName(const Object* object) {
    static const std::map<ub4, const char*> handles = {
        {1, "environment"}, {2, "error"},  {3, "service context"}, {4, "statement"},
        {5, "bind"},        {6, "define"}, {8, "server"},          {9, "session"}};
    static const std::map<ub4, const char*> descriptors = {{50, "LOB locator"},
                                                           {53, "parameter"},
                                                           {68, "timestamp"},
                                                           {69, "timestamp with time zone"},
                                                           {70, "timestamp with local time zone"}};
    // The descriptor flag picks the table; a code missing from it is shown as "type N".
    const auto& table = object->descriptor ? descriptors : handles;
    auto it = table.find(object->type);
    return it != table.end() ? QString::fromLatin1(it->second) : QStringLiteral("type %1").arg(object->type);
}

bool Logging() {
    std::lock_guard<std::recursive_mutex> lock(Mutex);
    return !LogPath.isEmpty();
}

void LogonTime() {
    // The script's server.logonMs; zero, a missing value or a negative one adds no delay.
    const int ms = Script().value("server").toObject().value("logonMs").toInt();
    if (ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

void RoundTrip() {
    if (RoundTripTime.count() > 0) {
        std::this_thread::sleep_for(RoundTripTime);
    }
}

void Log(const QString& line) {
    std::lock_guard<std::recursive_mutex> lock(Mutex);
    if (LogPath.isEmpty()) {
        return;
    }
    // Opening and closing per line puts each line in the file before the next call; if the file
    // cannot be opened, the line is dropped.
    if (FILE* file = std::fopen(LogPath.constData(), "a")) {
        const QByteArray bytes = line.toUtf8() + '\n';
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), file);
        std::fclose(file);
    }
}

sword Fail(Error* err, const ErrorRecord& record) {
    // With a null err, only the return code reports the failure.
    if (err != nullptr) {
        err->last = record;
    }
    return OCI_ERROR;
}

sword Fail(Error* err, int code, const QString& message) {
    // The code is padded to five digits: 942 gives "ORA-00942: " followed by the message.
    return Fail(
        err, ErrorRecord{code, QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(message)});
}

// Marks misuse by the caller rather than a database error: it is logged, printed to stderr and
// stored under ViolationCode.
sword Violation(Error* err, const QString& what) {
    Log(QStringLiteral("violation: ") + what);
    std::fprintf(stderr, "fake OCI: violation: %s\n", qPrintable(what));
    return Fail(err, ErrorRecord{ViolationCode, QStringLiteral("FAKEOCI-99999: ") + what});
}

// Takes the number after an upper-case prefix and dash, so "ORA-01403: no data found" gives 1403;
// text without that prefix gets 20000. The full text is kept as the message.
ErrorRecord ParseError(const QString& text) {
    static const QRegularExpression code(QStringLiteral("^[A-Z]+-(\\d+)"));
    const QRegularExpressionMatch match = code.match(text);
    return ErrorRecord{match.hasMatch() ? match.captured(1).toInt() : 20000, text};
}

// Keeps any byte string on one log line. Backslash is doubled so escapes stay unambiguous, and
// byte 0x01 becomes "\x01". Bytes from 0x80 up pass through, so UTF-8 stays readable.
QString Escape(const QByteArray& bytes) {
    QByteArray out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            out += QByteArray("\\x") + QByteArray::number(c, 16).rightJustified(2, '0');
        } else {
            out += ch;
        }
    }
    return QString::fromUtf8(out);
}

// The two codes FailCall treats as a lost connection.
bool IsLinkLossCode(int code) {
    return code == 3113 || code == 3135;
}

std::optional<ErrorRecord> CallFault(const char* call) {
    std::lock_guard<std::recursive_mutex> lock(Mutex);
    const QString kind = QString::fromLatin1(call);
    // The count goes up before the lookup, so the first call of a kind is number 1. A script entry
    // "faults": {kind: {"2": "ORA-03113: ..."}} fails only the second call of that kind.
    const int n = ++CallCounts[kind];
    const QJsonObject faults = CurrentScript.value("faults").toObject().value(kind).toObject();
    const QString key = QString::number(n);
    if (!faults.contains(key)) {
        return std::nullopt;
    }
    return ParseError(faults.value(key).toString());
}

sword FailCall(Error* err, SvcCtx* svc, const ErrorRecord& record) {
    // Needs both a service context and a server; otherwise a link-loss code is only recorded like
    // any other error.
    if (IsLinkLossCode(record.code) && svc != nullptr && svc->server != nullptr) {
        svc->server->lost = true;
        if (svc->session != nullptr) {
            svc->session->lost = true;
        }
        // LinkLost now reports true for this context, so later calls can answer as after a dropped
        // connection.
        svc->pendingWork = false; // the server rolls back what the session had not committed
        Catalog::Get().Rollback();
        Log(QStringLiteral("link-lost ") + record.message);
    }
    return Fail(err, record);
}

sword NotConnected(Error* err) {
    return Fail(err, 3114, QStringLiteral("not connected to ORACLE"));
}

bool LinkLost(const SvcCtx* svc) {
    // True only when svc and its server are present and the server is marked lost.
    return svc != nullptr && svc->server != nullptr && svc->server->lost;
}

void LoadScript() {
    std::lock_guard<std::recursive_mutex> lock(Mutex);
    // The reset happens first, so a missing or unreadable script leaves an empty one. Every check
    // then accepts, and no faults fire.
    CurrentScript = QJsonObject();
    CallCounts.clear();
    LogPath = qgetenv("PENDRAKE_FAKEOCI_LOG");
    // An unset or non-numeric variable reads as 0, which means no delay.
    RoundTripTime = std::chrono::microseconds(qEnvironmentVariableIntValue("PENDRAKE_FAKEOCI_ROUNDTRIP_US"));
    const QString path = qEnvironmentVariable("PENDRAKE_FAKEOCI_SCRIPT");
    if (path.isEmpty()) {
        return;
    }
    QFile file(path);
    if (!file.exists()) {
        return; // a test that needs no answers writes no script
    }
    if (!file.open(QIODevice::ReadOnly)) {
        Violation(nullptr, QStringLiteral("cannot read script %1").arg(path));
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // A parse error yields a null document, and a top-level array is not an object, so both report
    // a violation and keep the empty script.
    if (!document.isObject()) {
        Violation(nullptr,
                  QStringLiteral("script %1 is not a JSON object: %2").arg(path, error.errorString()));
        return;
    }
    CurrentScript = document.object();
}

const QJsonObject& Script() {
    return CurrentScript;
}

QJsonObject MatchStatement(const QString& sql) {
    const QString text = Normalized(sql);
    // Entries are tried in array order, and the first whose normalized "match" text is contained
    // in the statement wins. With no match, an empty object is returned.
    for (const QJsonValue& value : CurrentScript.value("statements").toArray()) {
        const QJsonObject entry = value.toObject();
        if (text.contains(Normalized(entry.value("match").toString()))) {
            return entry;
        }
    }
    return QJsonObject();
}

namespace {

// code is the SQLT type, form 2 marks the national (N) types, and defaultSize applies when the
// script gives no size.
struct TypeInfo {
    ub2 code;
    ub1 form;
    ub2 defaultSize;
};

const std::map<QString, TypeInfo>& Types() {
    // Keys are upper case because ScriptColumns upper-cases the script's type before looking it
    // up.
    static const std::map<QString, TypeInfo> types = {
        {"VARCHAR2", {SQLT_CHR, 1, 4000}},
        {"NVARCHAR2", {SQLT_CHR, 2, 2000}},
        {"CHAR", {SQLT_AFC, 1, 1}},
        {"NCHAR", {SQLT_AFC, 2, 1}},
        {"NUMBER", {SQLT_NUM, 1, 22}},
        {"FLOAT", {SQLT_NUM, 1, 22}},
        {"BINARY_FLOAT", {SQLT_IBFLOAT, 1, 4}},
        {"BINARY_DOUBLE", {SQLT_IBDOUBLE, 1, 8}},
        {"DATE", {SQLT_DAT, 1, 7}},
        {"TIMESTAMP", {SQLT_TIMESTAMP, 1, 11}},
        {"TIMESTAMP WITH TIME ZONE", {SQLT_TIMESTAMP_TZ, 1, 13}},
        {"TIMESTAMP WITH LOCAL TIME ZONE", {SQLT_TIMESTAMP_LTZ, 1, 11}},
        {"INTERVAL YEAR TO MONTH", {SQLT_INTERVAL_YM, 1, 5}},
        {"INTERVAL DAY TO SECOND", {SQLT_INTERVAL_DS, 1, 11}},
        {"RAW", {SQLT_BIN, 1, 2000}},
        {"LONG", {SQLT_LNG, 1, 0}},
        {"LONG RAW", {SQLT_LBI, 1, 0}},
        {"ROWID", {SQLT_RDD, 1, 10}},
        {"UROWID", {SQLT_UROWID, 1, 4000}},
        {"CLOB", {SQLT_CLOB, 1, 4000}},
        {"NCLOB", {SQLT_CLOB, 2, 4000}},
        {"BLOB", {SQLT_BLOB, 1, 4000}},
        {"BFILE", {SQLT_BFILE, 1, 530}},
        {"XMLTYPE", {SQLT_NTY, 1, 2000}},
    };
    return types;
}

bool IsCharacterType(ub2 code) {
    return code == SQLT_CHR || code == SQLT_AFC;
}

} // namespace

// Builds column descriptions from the script entry's "columns" array. A column with an unknown
// type is reported as a violation and left out.
std::vector<Column> ScriptColumns(const QJsonObject& entry) {
    std::vector<Column> columns;
    for (const QJsonValue& value : entry.value("columns").toArray()) {
        const QJsonObject c = value.toObject();
        Column column;
        column.name = c.value("name").toString();
        column.typeName = c.value("type").toString().toUpper();
        auto it = Types().find(column.typeName);
        if (it == Types().end()) {
            Violation(
                nullptr,
                QStringLiteral("script column %1 has unknown type %2").arg(column.name, column.typeName));
            continue;
        }
        column.dataType = it->second.code;
        column.form = it->second.form;
        const int size = c.value("size").toInt(it->second.defaultSize);
        // For character types, size counts characters and dataSize counts bytes: 4 per character,
        // or 2 for national form, capped at 32767. VARCHAR2 with size 100 gives 100 and 400;
        // NVARCHAR2 by default gives 2000 and 4000.
        if (IsCharacterType(column.dataType)) {
            column.charSize = static_cast<ub2>(size);
            column.dataSize = static_cast<ub2>(std::min(size * (column.form == 2 ? 2 : 4), 32767));
        } else {
            column.dataSize = static_cast<ub2>(size);
        }
        // FLOAT defaults to precision 126 and scale -127; NUMBER with no precision also gets scale
        // -127, and other types get 0. Fractional-second precision defaults to 6, and columns are
        // nullable unless the script says otherwise.
        column.precision = static_cast<sb2>(c.value("precision").toInt(column.typeName == "FLOAT" ? 126 : 0));
        column.scale = static_cast<sb1>(c.value("scale").toInt(
            column.typeName == "FLOAT" || (column.typeName == "NUMBER" && column.precision == 0) ? -127 : 0));
        column.fsPrecision = static_cast<ub1>(c.value("fsprecision").toInt(6));
        column.nullable = c.value("nullable").toBool(true);
        columns.push_back(column);
    }
    return columns;
}

std::vector<Row> ScriptRows(const QJsonObject& entry) {
    std::vector<Row> rows;
    for (const QJsonValue& value : entry.value("rows").toArray()) {
        Row row;
        for (const QJsonValue& cell : value.toArray()) {
            // JSON null becomes a cell with no value; other values become text through QVariant,
            // so the number 3 becomes "3".
            row.push_back(cell.isNull() ? std::nullopt : std::optional<QString>(cell.toVariant().toString()));
        }
        rows.push_back(row);
    }
    return rows;
}

std::optional<ErrorRecord> CheckConnect(const QString& dblink) {
    // Unbalanced parentheses fail before any parsing.
    if (dblink.count('(') != dblink.count(')')) {
        return ErrorRecord{12154, "ORA-12154: TNS:could not resolve the connect identifier specified"};
    }
    const QJsonObject listener = CurrentScript.value("listener").toObject();
    static const QRegularExpression descriptor(
        QStringLiteral("^\\(DESCRIPTION=\\(ADDRESS=\\(PROTOCOL=TCP\\)\\(HOST=([^()=]+)\\)\\(PORT=(\\d+)\\)\\)"
                       "\\(CONNECT_DATA=\\((SID|SERVICE_NAME)=([^()=]+)\\)\\)\\)$"),
        QRegularExpression::CaseInsensitiveOption);
    // Easy connect as host:port/service, with an optional leading "//"; it is always treated as a
    // service name.
    static const QRegularExpression easy(QStringLiteral("^(?://)?([^:/]+):(\\d+)/([^:/]+)$"));
    QString host, port, kind, name;
    if (const auto m = descriptor.match(dblink); m.hasMatch()) {
        host = m.captured(1), port = m.captured(2), kind = m.captured(3).toUpper(), name = m.captured(4);
    } else if (const auto e = easy.match(dblink); e.hasMatch()) {
        host = e.captured(1), port = e.captured(2), kind = "SERVICE_NAME", name = e.captured(3);
    } else if (dblink.startsWith('(')) {
        return ErrorRecord{12154, "ORA-12154: TNS:could not resolve the connect identifier specified"};
    } else {
        // A plain name is a TNS alias; names compare without case, as the client's do.
        if (!CurrentScript.contains("aliases")) {
            // Without an "aliases" list, any plain name is accepted.
            return std::nullopt;
        }
        for (const QJsonValue& alias : CurrentScript.value("aliases").toArray()) {
            if (alias.toString().compare(dblink, Qt::CaseInsensitive) == 0) {
                return std::nullopt;
            }
        }
        return ErrorRecord{12154, "ORA-12154: TNS:could not resolve the connect identifier specified"};
    }
    // Without a listener in the script, any well-formed address is accepted. Otherwise host, port
    // (default 1521) and the SID or service are checked in that order, so "db:1521/orcl" against a
    // listener on 1522 gives ORA-12541.
    if (listener.isEmpty()) {
        return std::nullopt;
    }
    if (host.compare(listener.value("host").toString(), Qt::CaseInsensitive) != 0) {
        return ErrorRecord{12545, "ORA-12545: Connect failed because target host or object does not exist"};
    }
    if (port.toInt() != listener.value("port").toInt(1521)) {
        return ErrorRecord{12541, "ORA-12541: TNS:no listener"};
    }
    const QVariantList known = listener.value(kind == "SID" ? "sids" : "services").toArray().toVariantList();
    // The SID or service name must match exactly, including case, unlike the host.
    if (!known.contains(name)) {
        return kind == "SID"
                   ? ErrorRecord{12505, "ORA-12505: TNS:listener does not currently know of SID given in "
                                        "connect descriptor"}
                   : ErrorRecord{12514, "ORA-12514: TNS:listener does not currently know of service "
                                        "requested in connect descriptor"};
    }
    return std::nullopt;
}

std::optional<ErrorRecord> CheckLogon(const QByteArray& user, const QByteArray& password, ub4 credt,
                                      ub4 mode) {
    const QJsonArray users = CurrentScript.value("users").toArray();
    // With no users in the script, any logon is accepted.
    if (users.isEmpty()) {
        return std::nullopt;
    }
    const ErrorRecord denied{1017, "ORA-01017: invalid username/password; logon denied"};
    // Only database user and password credentials can succeed.
    if (credt != OCI_CRED_RDBMS) {
        return denied;
    }
    for (const QJsonValue& value : users) {
        const QJsonObject u = value.toObject();
        // Names match without case and passwords match exactly. A user who is not listed gets the
        // same ORA-01017 as a wrong password.
        if (u.value("user").toString().compare(QString::fromUtf8(user), Qt::CaseInsensitive) != 0) {
            continue;
        }
        if (u.value("password").toString() != QString::fromUtf8(password)) {
            return denied;
        }
        // SYSDBA or SYSOPER mode needs the matching flag set true on the user.
        if (((mode & OCI_SYSDBA) && !u.value("sysdba").toBool()) ||
            ((mode & OCI_SYSOPER) && !u.value("sysoper").toBool())) {
            return ErrorRecord{1031, "ORA-01031: insufficient privileges"};
        }
        return std::nullopt;
    }
    return denied;
}

// Lists bind names in first-seen order, upper-cased and each listed once: "values (:a, :b, :A)"
// gives A, B. Quoted strings, quoted identifiers and comments are skipped, so a colon inside them
// names no bind. An unclosed quote or comment ends the scan.
QStringList Placeholders(const QString& sql) {
    QStringList names;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == '\'' || c == '"') {
            const qsizetype end = sql.indexOf(c, i + 1);
            i = end < 0 ? n : end;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            const qsizetype end = sql.indexOf('\n', i);
            i = end < 0 ? n : end;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const qsizetype end = sql.indexOf("*/", i + 2);
            // end + 1 stops on the closing slash, and the loop's ++i steps past it.
            i = end < 0 ? n : end + 1;
        } else if (c == ':' && i + 1 < n && (sql[i + 1].isLetterOrNumber() || sql[i + 1] == '_')) {
            qsizetype j = i + 1;
            // The first character must be a letter, digit or underscore; after that, $ and # are
            // allowed too.
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == '_' || sql[j] == '$' || sql[j] == '#')) {
                ++j;
            }
            const QString name = sql.mid(i + 1, j - i - 1).toUpper();
            if (!names.contains(name)) {
                names << name;
            }
            i = j - 1;
        }
    }
    return names;
}

ub2 StatementType(const QString& sql) {
    // Leading whitespace and parentheses are skipped, so "(SELECT" counts as SELECT.
    static const QRegularExpression word(QStringLiteral("^[\\s(]*([A-Za-z]+)"));
    const QString first = word.match(sql).captured(1).toUpper();
    // These are OCI's statement type numbers: WITH reports as SELECT (1), and MERGE as 16. An
    // unknown or missing first word gives 0.
    static const std::map<QString, ub2> types = {{"SELECT", 1}, {"WITH", 1},    {"UPDATE", 2}, {"DELETE", 3},
                                                 {"INSERT", 4}, {"CREATE", 5},  {"DROP", 6},   {"ALTER", 7},
                                                 {"BEGIN", 8},  {"DECLARE", 9}, {"CALL", 10},  {"MERGE", 16}};
    auto it = types.find(first);
    return it != types.end() ? it->second : 0;
}

} // namespace fake
