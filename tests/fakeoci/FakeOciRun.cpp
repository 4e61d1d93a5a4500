// DML and DDL on the fake server's catalog (see FakeOciRun.h).

#include "FakeOciRun.h"

#include <set>

namespace fake {

namespace {

// NewName refuses unquoted names found in this list; quoted names are not checked against it.
bool IsReserved(const QString& upper) {
    static const QStringList words = {
        "ACCESS", "ADD",    "ALL",      "ALTER",  "AND",      "ANY",    "AS",     "ASC",
        "BY",     "CHAR",   "CHECK",    "COLUMN", "COMMENT",  "CREATE", "DATE",   "DEFAULT",
        "DELETE", "DESC",   "DISTINCT", "DROP",   "FILE",     "FLOAT",  "FROM",   "GROUP",
        "INDEX",  "INSERT", "INTEGER",  "LEVEL",  "LONG",     "MODE",   "NUMBER", "ORDER",
        "RAW",    "ROWID",  "ROWNUM",   "SELECT", "SESSION",  "SET",    "SIZE",   "TABLE",
        "UID",    "UPDATE", "USER",     "VALUES", "VARCHAR2", "WHERE"};
    return words.contains(upper);
}

QString Qualified(const CatTable& t, const CatColumn& c) {
    // Gives the double-quoted owner, table and column used in the NOT NULL error texts.
    return QStringLiteral("\"%1\".\"%2\".\"%3\"").arg(t.owner, t.name, c.name);
}

// The key of a unique index in a row; none when every key column is NULL (never a duplicate).
std::optional<QString> KeyOf(const CatTable& t, const CatIndex& index, const Row& row) {
    QString key;
    bool any = false;
    for (const QString& column : index.columns) {
        const auto& cell = row[static_cast<std::size_t>(t.ColumnIndex(column))];
        any = any || cell.has_value();
        // Control characters mark a NULL cell and end each column value. This keeps ("A","B")
        // apart from ("AB", NULL), whose keys would otherwise run together.
        key += (cell ? *cell : QStringLiteral("\x1e")) + QLatin1Char('\x1f');
    }
    return any ? std::optional<QString>(key) : std::nullopt;
}

// ORA-00001 when a candidate row duplicates a key of the other rows (skip: rows being replaced).
void CheckUnique(const CatTable& t, const std::vector<Row>& candidates, const std::vector<bool>& skip) {
    // Only unique indexes are checked. Candidates are added to the key set one by one, so two
    // candidates sharing a key also fail.
    for (const CatIndex& index : t.indexes) {
        if (!index.unique) {
            continue;
        }
        std::set<QString> keys;
        for (std::size_t r = 0; r < t.rows.size(); ++r) {
            // A skip vector shorter than the table leaves the remaining rows in the check.
            if (r < skip.size() && skip[r]) {
                continue;
            }
            if (auto key = KeyOf(t, index, t.rows[r])) {
                keys.insert(*key);
            }
        }
        for (const Row& row : candidates) {
            const auto key = KeyOf(t, index, row);
            if (key && !keys.insert(*key).second) {
                throw SqlFail(1,
                              QStringLiteral("unique constraint (%1.%2) violated").arg(t.owner, index.name));
            }
        }
    }
}

void CheckNotNull(const CatTable& t, const Row& row, bool update) {
    for (std::size_t c = 0; c < t.columns.size(); ++c) {
        // The first NOT NULL column in table order that holds NULL raises ORA-01407 on update or
        // ORA-01400 on insert.
        if (!t.columns[c].nullable && !row[c]) {
            throw update
                ? SqlFail(1407, QStringLiteral("cannot update (%1) to NULL").arg(Qualified(t, t.columns[c])))
                : SqlFail(1400,
                          QStringLiteral("cannot insert NULL into (%1)").arg(Qualified(t, t.columns[c])));
        }
    }
}

std::optional<QString> Store(Stmt& stmt, const CatTable& t, const CatColumn& c, const Expr& e, ub4 row) {
    // Converts the evaluated expression into the column's stored text, using the session's NLS
    // settings and the database character set.
    return StoreValue(t, c, Evaluate(stmt, e, row, &t, &c), SessionNls(stmt),
                      Catalog::Get().DatabaseCharset());
}

// Rows matching every condition (column = value).
std::vector<bool> Matching(Stmt& stmt, const CatTable& t, const std::vector<Condition>& where, ub4 row) {
    std::vector<bool> match(t.rows.size(), true);
    for (const Condition& condition : where) {
        const bool leftColumn = condition.left.type == Expr::Column;
        // The column may stand on either side of the equality; the other side is the value.
        const Expr& columnExpr = leftColumn ? condition.left : condition.right;
        const Expr& valueExpr = leftColumn ? condition.right : condition.left;
        // A condition with no column is evaluated once and keeps or drops every row together.
        if (columnExpr.type != Expr::Column) {
            const bool same = Evaluate(stmt, condition.left, row, &t, nullptr).text ==
                              Evaluate(stmt, condition.right, row, &t, nullptr).text;
            for (std::size_t r = 0; r < match.size(); ++r) {
                match[r] = match[r] && same;
            }
            continue;
        }
        const int c = ResolveColumn(t, columnExpr.column);
        const CatColumn& column = t.columns[static_cast<std::size_t>(c)];
        // LOB and LONG columns cannot be compared and raise ORA-00932.
        if (column.IsLob() || column.kind == Kind::Long) {
            throw SqlFail(932,
                          QStringLiteral("inconsistent datatypes: expected - got %1").arg(column.TypeName()));
        }
        const std::optional<QString> value = Store(stmt, t, column, valueExpr, row);
        for (std::size_t r = 0; r < t.rows.size(); ++r) {
            const auto& cell = t.rows[r][static_cast<std::size_t>(c)];
            // A NULL value or a NULL cell never matches.
            match[r] = match[r] && value && cell && *cell == *value;
        }
    }
    return match;
}

Row DefaultRow(Stmt& stmt, const CatTable& t, ub4 row) {
    // Columns without a default start as NULL.
    Row result(t.columns.size());
    for (std::size_t c = 0; c < t.columns.size(); ++c) {
        if (t.columns[c].defaultValue) {
            result[c] = Store(stmt, t, t.columns[c], *t.columns[c].defaultValue, row);
        }
    }
    return result;
}

ub4 Insert(Stmt& stmt, CatTable& t, const std::vector<Name>& names, const std::vector<Expr>& values,
           ub4 row) {
    std::vector<int> columns;
    for (const Name& name : names) {
        columns.push_back(ResolveColumn(t, name));
    }
    // With no column list, values map to all columns in table order.
    if (names.empty()) {
        for (std::size_t c = 0; c < t.columns.size(); ++c) {
            columns.push_back(static_cast<int>(c));
        }
    }
    if (values.size() != columns.size()) {
        // Too many values raise ORA-00913; too few raise ORA-00947.
        throw values.size() > columns.size() ? SqlFail(913, "too many values")
                                             : SqlFail(947, "not enough values");
    }
    Row result = DefaultRow(stmt, t, row);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const auto c = static_cast<std::size_t>(columns[i]);
        result[c] = Store(stmt, t, t.columns[c], values[i], row);
    }
    // All checks run before Touch and the append, so a failed insert leaves the table unchanged.
    // The result is always one row.
    CheckNotNull(t, result, false);
    CheckUnique(t, {result}, {});
    Catalog::Get().Touch();
    t.rows.push_back(result);
    return 1;
}

ub4 Update(Stmt& stmt, CatTable& t, const std::vector<std::pair<Name, Expr>>& sets,
           const std::vector<bool>& match, ub4 row) {
    std::vector<std::pair<std::size_t, std::optional<QString>>> assigned;
    for (const auto& [name, expr] : sets) {
        const auto c = static_cast<std::size_t>(ResolveColumn(t, name));
        // Each SET expression is evaluated once, before any row is visited, and that same value
        // goes to every matched row.
        assigned.emplace_back(c, Store(stmt, t, t.columns[c], expr, row));
    }
    std::vector<Row> changed;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        if (!match[r]) {
            continue;
        }
        Row updated = t.rows[r];
        for (const auto& [c, value] : assigned) {
            updated[c] = value;
        }
        CheckNotNull(t, updated, true);
        changed.push_back(updated);
    }
    // Passing match as the skip vector keeps updated rows from clashing with their own old keys.
    // Since every row is checked before any is written, a failure changes nothing.
    CheckUnique(t, changed, match);
    Catalog::Get().Touch();
    std::size_t next = 0;
    // changed holds the updated rows in table order, so next walks it in step with the matches.
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        if (match[r]) {
            t.rows[r] = changed[next++];
        }
    }
    return static_cast<ub4>(changed.size());
}

ub4 Delete(CatTable& t, const std::vector<bool>& match) {
    std::vector<Row> kept;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        if (!match[r]) {
            kept.push_back(t.rows[r]);
        }
    }
    const auto removed = static_cast<ub4>(t.rows.size() - kept.size());
    // Touch is called only when at least one row was removed.
    if (removed > 0) {
        Catalog::Get().Touch();
        t.rows = std::move(kept);
    }
    return removed;
}

// The stored form of a name a DDL statement gives an object, after its checks.
QString NewName(const Name& name, bool table) {
    // The name's length is checked first. Reserved unquoted names raise ORA-00903 for tables and
    // ORA-00904 for other objects.
    CheckName(name, Catalog::Get().MaxNameBytes());
    if (!name.quoted && IsReserved(name.text.toUpper())) {
        throw table ? SqlFail(903, "invalid table name") : SqlFail(904, "invalid identifier");
    }
    return name.Stored();
}

QString SystemName() {
    // The counter is shared by every table and incremented before use, so the first name is
    // "SYS_C0012346".
    static int next = 12345;
    return QStringLiteral("SYS_C00%1").arg(++next);
}

CatIndex KeyIndex(const CatTable& t, const KeyDef& key) {
    // Every key index is unique and is flagged primary when the key is. LOB columns raise
    // ORA-02329.
    CatIndex index{
        key.constraint.IsEmpty() ? SystemName() : NewName(key.constraint, false), {}, true, key.primary};
    for (const Name& column : key.columns) {
        const CatColumn& c = t.columns[static_cast<std::size_t>(ResolveColumn(t, column))];
        if (c.IsLob()) {
            throw SqlFail(
                2329,
                QStringLiteral("column of datatype %1 cannot be unique or a primary key").arg(c.TypeName()));
        }
        index.columns << c.name;
    }
    return index;
}

void CreateTable(Stmt& stmt, const Statement& s) {
    CatTable t;
    // The owner defaults to the current schema; an existing object with the same name raises
    // ORA-00955.
    t.owner = s.owner.IsEmpty() ? CurrentSchema(stmt) : NewName(s.owner, true);
    t.name = NewName(s.table, true);
    if (Catalog::Get().NameUsed(t.owner, t.name)) {
        throw SqlFail(955, "name is already used by an existing object");
    }
    std::vector<KeyDef> keys = s.keys;
    for (const ColumnDef& def : s.columnDefs) {
        ErrorRecord error;
        std::optional<CatColumn> column = ParseColumnType(def.type, error);
        if (!column) {
            throw SqlError{error};
        }
        column->name = NewName(def.name, false);
        if (t.ColumnIndex(column->name) >= 0) {
            throw SqlFail(957, "duplicate column name");
        }
        column->nullable = !def.notNull;
        column->defaultText = def.defaultText;
        if (!def.defaultText.isEmpty()) {
            // A default is parsed by wrapping it in a select from dual and keeping that select's
            // first item.
            column->defaultValue =
                ParseSql("select " + def.defaultText + " from dual").selects.front().items.front().expr;
        }
        t.columns.push_back(*column);
        if (def.primary || def.unique) {
            // Inline PRIMARY KEY or UNIQUE clauses become keys after the table-level ones, so
            // their indexes follow in that order.
            keys.push_back(KeyDef{Name{}, {def.name}, def.primary});
        }
    }
    for (const KeyDef& key : keys) {
        t.indexes.push_back(KeyIndex(t, key));
        if (key.primary) {
            for (const QString& c : t.indexes.back().columns) {
                // Primary key columns become NOT NULL whatever their definitions said.
                t.columns[static_cast<std::size_t>(t.ColumnIndex(c))].nullable = false;
            }
        }
    }
    // The table is added only after every check has passed, so a failure leaves the catalog
    // unchanged.
    Catalog::Get().Tables().push_back(t);
}

void CreateIndex(Stmt& stmt, const Statement& s) {
    CatTable& t = ResolveTable(stmt, s.owner, s.table);
    CatIndex index{NewName(s.index, false), {}, s.unique, false};
    if (Catalog::Get().NameUsed(t.owner, index.name)) {
        throw SqlFail(955, "name is already used by an existing object");
    }
    for (const Name& name : s.indexColumns) {
        const CatColumn& c = t.columns[static_cast<std::size_t>(ResolveColumn(t, name))];
        if (c.IsLob()) {
            throw SqlFail(2327, QStringLiteral("cannot create index on expression with datatype %1")
                                    .arg(c.IsLob() ? "LOB" : ""));
        }
        index.columns << c.name;
    }
    for (const CatIndex& other : t.indexes) {
        // The same columns in the same order as an existing index raise ORA-01408.
        if (other.columns == index.columns) {
            throw SqlFail(1408, "such column list already indexed");
        }
    }
    if (index.unique) {
        // A copy with no rows and only the new index treats every current row as a candidate, so
        // any two rows with the same key raise ORA-01452.
        CatTable probe = t;
        probe.indexes = {index};
        probe.rows.clear();
        try {
            CheckUnique(probe, t.rows, {});
        } catch (const SqlError&) {
            throw SqlFail(1452, "cannot CREATE UNIQUE INDEX; duplicate keys found");
        }
    }
    t.indexes.push_back(index);
}

void DropIndex(Stmt& stmt, const Statement& s) {
    const QString owner = s.owner.IsEmpty() ? CurrentSchema(stmt) : s.owner.Stored();
    for (CatTable& t : Catalog::Get().Tables()) {
        for (auto it = t.indexes.begin(); t.owner == owner && it != t.indexes.end(); ++it) {
            if (it->name == s.index.Stored()) {
                // Only indexes backing a primary key are refused; other unique indexes can be
                // dropped. A name not found among the owner's tables raises ORA-01418.
                if (it->primary) {
                    throw SqlFail(2429, "cannot drop index used for enforcement of unique/primary key");
                }
                t.indexes.erase(it);
                return;
            }
        }
    }
    throw SqlFail(1418, "specified index does not exist");
}

void RunDdl(Stmt& stmt, const Statement& s) {
    Catalog& catalog = Catalog::Get();
    switch (s.kind) {
    case Statement::CreateTable:
        CreateTable(stmt, s);
        break;
    case Statement::CreateIndex:
        CreateIndex(stmt, s);
        break;
    case Statement::DropTable: {
        CatTable& t = ResolveTable(stmt, s.owner, s.table);
        auto& tables = catalog.Tables();
        // The position is derived from the table's address within the catalog's table list.
        tables.erase(tables.begin() + (&t - tables.data()));
        break;
    }
    case Statement::DropIndex:
        DropIndex(stmt, s);
        break;
    case Statement::Truncate:
        ResolveTable(stmt, s.owner, s.table).rows.clear();
        break;
    default:
        break;
    }
}

void AlterSession(Stmt& stmt, const Statement& s) {
    Nls& nls = SessionNls(stmt);
    for (const auto& [key, value] : s.settings) {
        // NLS_NUMERIC_CHARACTERS must have exactly two characters, the decimal mark then the group
        // mark. Unknown settings are ignored.
        if (key == "NLS_NUMERIC_CHARACTERS" && value.size() == 2) {
            nls.decimal = value[0];
            nls.group = value[1];
        } else if (key == "NLS_DATE_FORMAT") {
            nls.dateFormat = value;
        } else if (key == "NLS_TIMESTAMP_FORMAT") {
            nls.timestampFormat = value;
        } else if (key == "NLS_TIMESTAMP_TZ_FORMAT") {
            nls.timestampTzFormat = value;
        } else if (key == "CURRENT_SCHEMA") {
            // The schema is stored in upper case and overrides the user's default schema from then
            // on.
            stmt.svc->session->currentSchema = value.toUpper();
        }
    }
}

} // namespace

std::shared_ptr<CatalogPlan> PlanStatement(const Stmt& stmt) {
    const QString& sql = stmt.sql;
    // A null plan means the catalog does not handle the statement.
    if (!Catalog::Get().Enabled()) {
        return nullptr;
    }
    auto plan = std::make_shared<CatalogPlan>();
    try {
        plan->statement = ParseSql(sql);
    } catch (const SqlError& e) {
        // A SELECT the parser cannot read is logged and left unhandled. Other parse errors are
        // kept in the plan to be reported.
        if (StatementType(sql) == OCI_STMT_SELECT) {
            Log(QStringLiteral("catalog-unread ") +
                e.record.message); // a query beyond the reader: as without
            return nullptr;
        }
        plan->parseError = e.record;
        return plan;
    }
    const Statement& s = plan->statement;
    // Queries over views this code does not know are left unhandled as well.
    if (s.kind == Statement::None || (s.kind == Statement::Query && !CatalogReads(stmt, s))) {
        return nullptr;
    }
    return plan;
}

QString CurrentSchema(const Stmt& stmt) {
    const Session* session = stmt.svc->session;
    // A schema set by ALTER SESSION wins; otherwise the catalog supplies the user's default
    // schema.
    return session->currentSchema.isEmpty() ? Catalog::Get().DefaultSchema(QString::fromUtf8(session->user))
                                            : session->currentSchema;
}

Nls& SessionNls(Stmt& stmt) {
    return stmt.svc->session->nls;
}

// Names are length-checked first. An unqualified table is looked up in the current schema, and a
// missing one raises ORA-00942.
CatTable& ResolveTable(const Stmt& stmt, const Name& owner, const Name& table) {
    const int max = Catalog::Get().MaxNameBytes();
    CheckName(table, max);
    if (!owner.IsEmpty()) {
        CheckName(owner, max);
    }
    CatTable* t = Catalog::Get().Find(owner.IsEmpty() ? CurrentSchema(stmt) : owner.Stored(), table.Stored());
    if (t == nullptr) {
        throw SqlFail(942, "table or view does not exist");
    }
    return *t;
}

int ResolveColumn(const CatTable& table, const Name& column) {
    CheckName(column, Catalog::Get().MaxNameBytes());
    const int index = table.ColumnIndex(column.Stored());
    if (index < 0) {
        throw SqlFail(904, QStringLiteral("%1: invalid identifier").arg(column.Shown()));
    }
    return index;
}

std::optional<ErrorRecord> RunCatalogOnce(Stmt& stmt) {
    const Statement& s = stmt.plan->statement;
    try {
        // ALTER SESSION changes only session settings and commits nothing.
        if (s.kind == Statement::AlterSession) {
            AlterSession(stmt, s);
            return std::nullopt;
        }
        Catalog::Get().Commit(); // DDL commits what came before it, even when it fails
        RunDdl(stmt, s);
        Catalog::Get().Commit();
    } catch (const SqlError& e) {
        return e.record;
    }
    return std::nullopt;
}

// row is the bind iteration, passed on to every evaluation. The changed count is reset first, so a
// failed iteration reports 0.
std::optional<ErrorRecord> RunCatalogIteration(Stmt& stmt, ub4 row, ub4& changed) {
    const Statement& s = stmt.plan->statement;
    changed = 0;
    try {
        CatTable& t = ResolveTable(stmt, s.owner, s.table);
        switch (s.kind) {
        case Statement::Insert:
            changed = Insert(stmt, t, s.columns, s.values, row);
            break;
        case Statement::Update:
            changed = Update(stmt, t, s.sets, Matching(stmt, t, s.where, row), row);
            break;
        case Statement::Delete:
            changed = Delete(t, Matching(stmt, t, s.where, row));
            break;
        case Statement::Merge: {
            const std::vector<bool> match = Matching(stmt, t, s.where, row);
            // MERGE updates when any row matches, which counts 0 when there are no SET items.
            // Otherwise it inserts, but only if VALUES were given.
            if (std::find(match.begin(), match.end(), true) != match.end()) {
                changed = s.sets.empty() ? 0 : Update(stmt, t, s.sets, match, row);
            } else if (!s.values.empty()) {
                changed = Insert(stmt, t, s.columns, s.values, row);
            }
            break;
        }
        default:
            break;
        }
    } catch (const SqlError& e) {
        return e.record;
    }
    return std::nullopt;
}

} // namespace fake
