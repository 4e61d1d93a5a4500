// The fake server's catalog: tables from the script or its file, column types as DDL writes them,
// and the transaction that commits or rolls back the stored rows.

#include "FakeOciCatalog.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace fake {

namespace {

// Describes how a DDL type name becomes a column: its kind, its national form, whether it takes a
// length, and the length bounds ParseColumnType checks.
struct TypeRule {
    Kind kind;
    bool national;
    bool sized;      // takes (n)
    int defaultSize; // without (n); 0: (n) required
    int maxSize;
};

// The map is keyed by the base name before any parenthesis. LONG RAW is two words, so it is
// handled before this lookup.
const std::map<QString, TypeRule>& Specs() {
    static const std::map<QString, TypeRule> rules = {
        {"VARCHAR2", {Kind::Varchar, false, true, 0, 4000}},
        {"VARCHAR", {Kind::Varchar, false, true, 0, 4000}},
        {"NVARCHAR2", {Kind::Varchar, true, true, 0, 2000}},
        {"CHAR", {Kind::Char, false, true, 1, 2000}},
        {"NCHAR", {Kind::Char, true, true, 1, 1000}},
        {"RAW", {Kind::Raw, false, true, 0, 2000}},
        {"NUMBER", {Kind::Number, false, false, 0, 0}},
        {"DECIMAL", {Kind::Number, false, false, 0, 0}},
        {"NUMERIC", {Kind::Number, false, false, 0, 0}},
        {"INTEGER", {Kind::Number, false, false, 0, 0}},
        {"INT", {Kind::Number, false, false, 0, 0}},
        {"SMALLINT", {Kind::Number, false, false, 0, 0}},
        {"FLOAT", {Kind::Float, false, false, 0, 0}},
        {"BINARY_FLOAT", {Kind::BinaryFloat, false, false, 0, 0}},
        {"BINARY_DOUBLE", {Kind::BinaryDouble, false, false, 0, 0}},
        {"DATE", {Kind::Date, false, false, 0, 0}},
        {"TIMESTAMP", {Kind::Timestamp, false, false, 0, 0}},
        {"CLOB", {Kind::Clob, false, false, 0, 0}},
        {"NCLOB", {Kind::Clob, true, false, 0, 0}},
        {"XMLTYPE", {Kind::Clob, false, false, 0, 0}},
        {"BLOB", {Kind::Blob, false, false, 0, 0}},
        {"LONG", {Kind::Long, false, false, 0, 0}},
        {"INTERVAL", {Kind::IntervalDs, false, false, 0, 0}},
        {"ROWID", {Kind::Rowid, false, false, 0, 0}},
    };
    return rules;
}

// The code is padded to five digits: 902 gives "ORA-00902: invalid datatype".
ErrorRecord Error(int code, const QString& message) {
    return ErrorRecord{code, QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(message)};
}

// Sets the error and returns no column, so each failing branch of ParseColumnType is a single
// return.
std::optional<CatColumn> Fail(ErrorRecord& error, int code, const QString& message) {
    error = Error(code, message);
    return std::nullopt;
}

QJsonArray RowsJson(const std::vector<Row>& rows) {
    QJsonArray array;
    for (const Row& row : rows) {
        QJsonArray cells;
        for (const auto& cell : row) {
            // A null cell becomes a JSON null, kept apart from an empty string.
            cells.append(cell ? QJsonValue(*cell) : QJsonValue());
        }
        array.append(cells);
    }
    return array;
}

// Writes a table with types as DdlType prints them. Keys go into the indexes list with their
// unique and primary flags, not into primaryKey or unique.
QJsonObject TableJson(const CatTable& t) {
    QJsonArray columns, indexes;
    for (const CatColumn& c : t.columns) {
        QJsonObject column{{"name", c.name}, {"type", c.DdlType()}, {"nullable", c.nullable}};
        if (!c.defaultText.isEmpty()) {
            column.insert("default", c.defaultText);
        }
        columns.append(column);
    }
    for (const CatIndex& i : t.indexes) {
        indexes.append(QJsonObject{{"name", i.name},
                                   {"columns", QJsonArray::fromStringList(i.columns)},
                                   {"unique", i.unique},
                                   {"primary", i.primary}});
    }
    return QJsonObject{{"owner", t.owner},
                       {"name", t.name},
                       {"columns", columns},
                       {"indexes", indexes},
                       {"rows", RowsJson(t.rows)}};
}

// Parses the default as a select item to get an expression. Blank text, or text that fails to
// parse, gives no expression while defaultText stays as written.
std::optional<Expr> DefaultExpr(const QString& text) {
    if (text.trimmed().isEmpty()) {
        return std::nullopt;
    }
    try {
        const Statement s = ParseSql(QStringLiteral("select ") + text + QStringLiteral(" from dual"));
        return s.selects.front().items.front().expr;
    } catch (const SqlError&) {
        return std::nullopt;
    }
}

QStringList Strings(const QJsonValue& value) {
    QStringList list;
    for (const QJsonValue& v : value.toArray()) {
        list << v.toString();
    }
    return list;
}

// A table without an owner takes the catalog's schema. A column whose type fails to parse is
// reported as a violation and skipped, and the rest of the table still loads.
CatTable TableOfJson(const QJsonObject& o, const QString& schema) {
    CatTable t;
    t.owner = o.value("owner").toString(schema);
    t.name = o.value("name").toString();
    for (const QJsonValue& v : o.value("columns").toArray()) {
        const QJsonObject c = v.toObject();
        ErrorRecord error;
        std::optional<CatColumn> column = ParseColumnType(c.value("type").toString().toUpper(), error);
        if (!column) {
            Violation(nullptr, QStringLiteral("catalog column %1.%2: %3")
                                   .arg(t.name, c.value("name").toString(), error.message));
            continue;
        }
        column->name = c.value("name").toString();
        // A column is nullable unless the script says false.
        column->nullable = c.value("nullable").toBool(true);
        column->defaultText = c.value("default").toString();
        column->defaultValue = DefaultExpr(column->defaultText);
        t.columns.push_back(*column);
    }
    // Keys from primaryKey and unique get generated names: a table T gets PK_T, then UQ_T_1,
    // UQ_T_2 for its unique lists in order.
    if (o.contains("primaryKey")) {
        t.indexes.push_back(CatIndex{"PK_" + t.name, Strings(o.value("primaryKey")), true, true});
    }
    int n = 0;
    for (const QJsonValue& v : o.value("unique").toArray()) {
        t.indexes.push_back(
            CatIndex{QStringLiteral("UQ_%1_%2").arg(t.name).arg(++n), Strings(v), true, false});
    }
    for (const QJsonValue& v : o.value("indexes").toArray()) {
        const QJsonObject i = v.toObject();
        t.indexes.push_back(CatIndex{i.value("name").toString(), Strings(i.value("columns")),
                                     i.value("unique").toBool(), i.value("primary").toBool()});
    }
    t.rows = ScriptRows(o);
    return t;
}

} // namespace

// Expects upper-case text. After spaces are simplified and "VARCHAR2 (20)" is joined to
// "VARCHAR2(20)", the text splits into a base name, the text in parentheses and trailing words.
// For example, "TIMESTAMP(3) WITH TIME ZONE" gives TIMESTAMP, 3 and "WITH TIME ZONE", and
// "INTERVAL YEAR(2) TO MONTH" gives INTERVAL, nothing, and "YEAR(2) TO MONTH".
std::optional<CatColumn> ParseColumnType(const QString& text, ErrorRecord& error) {
    static const QRegularExpression pattern(
        QStringLiteral("^([A-Z_0-9]+)(?:\\(([^)]*)\\))?((?: [A-Z_]+(?:\\(\\d+\\))?)*)$"));
    const QRegularExpressionMatch m = pattern.match(text.simplified().replace(" (", "("));
    if (!m.hasMatch()) {
        return Fail(error, 902, "invalid datatype");
    }
    QString base = m.captured(1);
    const QString args = m.captured(2).trimmed();
    const QString rest = m.captured(3).trimmed();
    if (base == "LONG" && rest == "RAW") {
        CatColumn c;
        c.kind = Kind::LongRaw;
        return c;
    }
    auto it = Specs().find(base);
    if (it == Specs().end()) {
        return Fail(error, 902, "invalid datatype");
    }
    const TypeRule& known = it->second;
    CatColumn c;
    c.kind = known.kind;
    c.national = known.national;
    if (known.sized) {
        // A bare "CHAR" takes its default size of 1, while a bare "VARCHAR2" has no default and
        // fails with 906.
        if (args.isEmpty() && known.defaultSize == 0) {
            return Fail(error, 906, "missing left parenthesis");
        }
        QStringList parts = args.split(' ', Qt::SkipEmptyParts);
        // "VARCHAR2(20 CHAR)" splits into 20 and CHAR, giving size 20 counted in characters.
        // National types always count characters.
        c.size = parts.isEmpty() ? known.defaultSize : parts.first().toInt();
        c.charUnit = known.national || (parts.size() > 1 && parts.at(1) == "CHAR");
        // A non-numeric length parses as 0 and fails here. NVARCHAR2(2001) fails against its 2000
        // limit.
        if (c.size < 1 || c.size > known.maxSize) {
            return Fail(error, 910, "specified length too long for its datatype");
        }
        return c;
    }
    if (c.kind == Kind::Number) {
        const QStringList ps = args.split(',');
        const bool integer = base == "INTEGER" || base == "INT" || base == "SMALLINT";
        // Worked cases: NUMBER gives precision 0 with no scale, NUMBER(*,2) gives 0 and scale 2,
        // NUMBER(10,2) gives 10 and 2, and INTEGER gives 38 with scale 0 and hasScale set.
        c.precision = integer ? 38 : args.isEmpty() || ps.first().trimmed() == "*" ? 0 : ps.first().toInt();
        c.scale = ps.size() > 1 ? ps.at(1).toInt() : 0;
        c.hasScale = integer || !args.isEmpty();
        // The star form skips the range check, so its precision of 0 stands.
        if (!args.isEmpty() && ps.first().trimmed() != "*" && (c.precision < 1 || c.precision > 38)) {
            return Fail(error, 1727, "numeric precision specifier is out of range (1 to 38)");
        }
        if (c.scale < -84 || c.scale > 127) {
            return Fail(error, 1728, "numeric scale specifier is out of range (-84 to 127)");
        }
    } else if (c.kind == Kind::Float) {
        c.precision = args.isEmpty() ? 126 : args.toInt();
    } else if (c.kind == Kind::Timestamp) {
        c.fsPrecision = args.isEmpty() ? 6 : args.toInt();
        // The trailing words choose the time zone kind. Anything else after TIMESTAMP stays a
        // plain TIMESTAMP.
        c.kind = rest == "WITH TIME ZONE"         ? Kind::TimestampTz
                 : rest == "WITH LOCAL TIME ZONE" ? Kind::TimestampLtz
                                                  : Kind::Timestamp;
    } else if (c.kind == Kind::IntervalDs) {
        // Both interval types are listed under INTERVAL. MONTH in the trailing words makes a
        // year-to-month interval, and anything else a day-to-second one. Their written precisions
        // are not kept.
        c.kind = rest.contains("MONTH") ? Kind::IntervalYm : Kind::IntervalDs;
    }
    return c;
}

// Gives the type names as the dictionary lists them. Lengths and numeric precision are left out,
// timestamps keep their fractional-second digits, and intervals always print fixed precisions.
QString CatColumn::TypeName() const {
    switch (kind) {
    case Kind::Varchar:
        return national ? "NVARCHAR2" : "VARCHAR2";
    case Kind::Char:
        return national ? "NCHAR" : "CHAR";
    case Kind::Number:
        return "NUMBER";
    case Kind::Float:
        return "FLOAT";
    case Kind::BinaryFloat:
        return "BINARY_FLOAT";
    case Kind::BinaryDouble:
        return "BINARY_DOUBLE";
    case Kind::Date:
        return "DATE";
    case Kind::Timestamp:
        return QStringLiteral("TIMESTAMP(%1)").arg(fsPrecision);
    case Kind::TimestampTz:
        return QStringLiteral("TIMESTAMP(%1) WITH TIME ZONE").arg(fsPrecision);
    case Kind::TimestampLtz:
        return QStringLiteral("TIMESTAMP(%1) WITH LOCAL TIME ZONE").arg(fsPrecision);
    case Kind::Raw:
        return "RAW";
    case Kind::Clob:
        return national ? "NCLOB" : "CLOB";
    case Kind::Blob:
        return "BLOB";
    case Kind::Long:
        return "LONG";
    case Kind::LongRaw:
        return "LONG RAW";
    case Kind::IntervalYm:
        return "INTERVAL YEAR(2) TO MONTH";
    case Kind::IntervalDs:
        return "INTERVAL DAY(2) TO SECOND(6)";
    case Kind::Rowid:
        return "ROWID";
    }
    return QString();
}

// Rebuilds the type in DDL form for the catalog file, which Load parses again. VARCHAR2(20 CHAR)
// keeps its CHAR; national types omit it because they always count characters.
QString CatColumn::DdlType() const {
    switch (kind) {
    case Kind::Varchar:
    case Kind::Char:
        return QStringLiteral("%1(%2%3)").arg(TypeName()).arg(size).arg(charUnit && !national ? " CHAR" : "");
    case Kind::Raw:
        return QStringLiteral("RAW(%1)").arg(size);
    case Kind::Number:
        if (!hasScale) {
            return "NUMBER";
        }
        return precision == 0 ? QStringLiteral("NUMBER(*,%1)").arg(scale)
                              : QStringLiteral("NUMBER(%1,%2)").arg(precision).arg(scale);
    case Kind::Float:
        return QStringLiteral("FLOAT(%1)").arg(precision);
    default:
        return TypeName();
    }
}

// Matches the stored name exactly and case-sensitively, returning -1 when it is absent.
int CatTable::ColumnIndex(const QString& stored) const {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].name == stored) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// One catalog serves the whole process and is shared by every connection.
Catalog& Catalog::Get() {
    static Catalog catalog;
    return catalog;
}

void Catalog::Load(const QJsonObject& script, bool keep) {
    // With keep set, a loaded catalog stays as it is, uncommitted changes included. Otherwise the
    // script replaces the tables and discards any open transaction.
    if (keep && enabled) {
        return;
    }
    const QJsonObject c = script.value("catalog").toObject();
    enabled = script.contains("catalog");
    tables.clear();
    committed.reset();
    if (!enabled) {
        return;
    }
    static const std::map<QString, Charset> sets = {{"AL32UTF8", Charset::Al32Utf8},
                                                    {"WE8MSWIN1252", Charset::We8MsWin1252},
                                                    {"US7ASCII", Charset::Us7Ascii},
                                                    {"AL16UTF16", Charset::Al16Utf16}};
    // A missing or unknown charset falls back to AL32UTF8. The national set is AL16UTF16 unless
    // AL32UTF8 is named.
    charset = sets.count(c.value("charset").toString()) ? sets.at(c.value("charset").toString())
                                                        : Charset::Al32Utf8;
    ncharset = c.value("ncharset").toString() == "AL32UTF8" ? Charset::Al32Utf8 : Charset::Al16Utf16;
    nationalFormCheck = c.value("nationalFormCheck").toBool(true);
    schema = c.value("schema").toString();
    const QString numeric = c.value("numericCharacters").toString(".,");
    // Only a two-character value is used: ",." makes ',' the decimal and '.' the group. Any other
    // length keeps '.' and ','.
    decimal = numeric.size() == 2 ? numeric[0] : QChar('.');
    group = numeric.size() == 2 ? numeric[1] : QChar(',');
    const QString version = script.value("server").toObject().value("version").toString("19.3.0.0.0");
    const QStringList parts = version.split('.');
    // The name limit follows the server version: 19.3 or 12.2 give 128 bytes, while 12.1 or 11.2
    // give 30.
    const bool longNames =
        parts.value(0).toInt() > 12 || (parts.value(0).toInt() == 12 && parts.value(1).toInt() >= 2);
    maxNameBytes = longNames ? 128 : 30;
    file = c.value("file").toString();
    QJsonArray source = c.value("tables").toArray();
    QFile stored(file);
    // A file that opens replaces the script's tables, so state saved by an earlier process wins. A
    // file that cannot be opened leaves the script's tables in use.
    if (!file.isEmpty() && stored.open(QIODevice::ReadOnly)) {
        source = QJsonDocument::fromJson(stored.readAll()).object().value("tables").toArray();
    }
    for (const QJsonValue& v : source) {
        tables.push_back(TableOfJson(v.toObject(), schema));
    }
}

// Without a configured schema, the user name is upper-cased: user scott gets SCOTT.
QString Catalog::DefaultSchema(const QString& user) const {
    return schema.isEmpty() ? user.toUpper() : schema;
}

Nls Catalog::DefaultNls() const {
    Nls nls;
    nls.decimal = decimal;
    nls.group = group;
    return nls;
}

// The returned pointer points into tables. It stays valid only until tables is resized or Rollback
// replaces it.
CatTable* Catalog::Find(const QString& owner, const QString& name) {
    for (CatTable& t : tables) {
        if (t.owner == owner && t.name == name) {
            return &t;
        }
    }
    return nullptr;
}

QStringList Catalog::Owners() const {
    QStringList owners;
    for (const CatTable& t : tables) {
        if (!owners.contains(t.owner)) {
            owners << t.owner;
        }
    }
    return owners;
}

// Tables and indexes share one namespace per owner, so an index named like an existing table
// counts as used, and so does the reverse.
bool Catalog::NameUsed(const QString& owner, const QString& name) const {
    for (const CatTable& t : tables) {
        if (t.owner == owner && t.name == name) {
            return true;
        }
        for (const CatIndex& i : t.indexes) {
            if (t.owner == owner && i.name == name) {
                return true;
            }
        }
    }
    return false;
}

// Takes a snapshot at the first change after a commit or rollback, and later changes keep that
// snapshot. Rollback therefore returns to the state before all of them. It must be called before
// each change.
void Catalog::Touch() {
    if (!committed) {
        committed = std::make_unique<std::vector<CatTable>>(tables);
    }
}

// Drops the snapshot and writes the current tables to the file when one is configured.
void Catalog::Commit() {
    committed.reset();
    Save();
}

// Without a snapshot nothing has changed since the last commit, so there is nothing to undo.
void Catalog::Rollback() {
    if (committed) {
        tables = std::move(*committed);
        committed.reset();
    }
}

// Overwrites the whole file with the current tables, rows included. If the file cannot be opened,
// this is reported as a violation and the in-memory tables stay as they are.
void Catalog::Save() const {
    if (!enabled || file.isEmpty()) {
        return;
    }
    QJsonArray array;
    for (const CatTable& t : tables) {
        array.append(TableJson(t));
    }
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Violation(nullptr, QStringLiteral("cannot write the catalog file %1").arg(file));
        return;
    }
    out.write(QJsonDocument(QJsonObject{{"tables", array}}).toJson());
}

} // namespace fake
