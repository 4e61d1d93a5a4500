// Queries of the catalog: a select list over one table, or over the dictionary views Pendrake reads
// (joined on equal columns), filtered by equalities with binds, literals or the current schema, with
// UNION ALL and ORDER BY.

#include "FakeOciRun.h"

#include <algorithm>
#include <functional>

namespace fake {

namespace {

// A table or view as rows of texts; table is set for a catalog table (typed comparisons).
struct Relation {
    QString alias;
    std::vector<Column> columns;
    std::vector<Row> rows;
    // Set only when SourceRelation resolves a catalog table. It points into the catalog's table
    // list, and Holds uses it to convert compared values to the column's stored form.
    const CatTable* table = nullptr;
};

// The character size and data size are both set to the given size, which is 128 unless stated.
Column TextColumn(const QString& name, int size = 128) {
    Column c;
    c.name = name;
    c.typeName = "VARCHAR2";
    c.dataType = SQLT_CHR;
    c.charSize = static_cast<ub2>(size);
    c.dataSize = static_cast<ub2>(size);
    return c;
}

// Every number column is described with a 22-byte data size and scale -127, with no precision set.
Column NumberColumn(const QString& name) {
    Column c;
    c.name = name;
    c.typeName = "NUMBER";
    c.dataType = SQLT_NUM;
    c.dataSize = 22;
    c.scale = -127;
    return c;
}

// View types the columns named here as NUMBER; every other view column becomes VARCHAR2 of 4000.
const QStringList& NumericViewColumns() {
    static const QStringList names = {"COLUMN_ID",  "DATA_LENGTH",     "CHAR_LENGTH", "DATA_PRECISION",
                                      "DATA_SCALE", "COLUMN_POSITION", "POSITION",    "CHAR_COL_DECL_LENGTH"};
    return names;
}

// The rows must hold one cell per name, in the same order as the names.
Relation View(const QStringList& names, std::vector<Row> rows) {
    Relation r;
    for (const QString& name : names) {
        r.columns.push_back(NumericViewColumns().contains(name) ? NumberColumn(name)
                                                                : TextColumn(name, 4000));
    }
    r.rows = std::move(rows);
    return r;
}

// Wraps the number in an optional so that it can sit in a Row beside NULL cells.
std::optional<QString> Num(int n) {
    return QString::number(n);
}

// Gives one row per column of each table, in table order, with COLUMN_ID counting from 1 within
// each table. CHAR_LENGTH and CHAR_USED are filled only for VARCHAR2 and CHAR. For example, a
// VARCHAR2 of 20 characters gives "20" and "C".
std::vector<Row> ColumnRows(const std::vector<CatTable>& tables) {
    std::vector<Row> rows;
    for (const CatTable& t : tables) {
        int id = 0;
        for (const CatColumn& c : t.columns) {
            const bool character = c.kind == Kind::Varchar || c.kind == Kind::Char;
            const Column described = DescribeColumn(c, c.name);
            const bool number = c.kind == Kind::Number && c.hasScale;
            // Precision appears for a scaled number with a positive precision, or for a float.
            // Scale appears only for a number with a scale. An empty default text becomes NULL.
            rows.push_back({t.owner, t.name, c.name, Num(++id), c.TypeName(), Num(described.dataSize),
                            character ? Num(c.size) : Num(0),
                            character ? (c.charUnit ? "C" : "B") : std::optional<QString>(),
                            number && c.precision > 0 ? Num(c.precision)
                            : c.kind == Kind::Float   ? Num(c.precision)
                                                      : std::nullopt,
                            number ? Num(c.scale) : std::nullopt, c.nullable ? "Y" : "N",
                            c.defaultText.isEmpty() ? std::nullopt : std::optional<QString>(c.defaultText)});
        }
    }
    return rows;
}

std::optional<Relation> DictionaryView(const QString& view, const QString& schema) {
    const std::vector<CatTable>& all = Catalog::Get().Tables();
    std::vector<CatTable> tables;
    // USER_ views keep only the tables owned by the schema; ALL_ and DBA_ views see every table.
    const bool user = view.startsWith("USER_");
    for (const CatTable& t : all) {
        if (!user || t.owner == schema) {
            tables.push_back(t);
        }
    }
    // The suffix is taken after the first underscore. For example, "USER_TAB_COLUMNS" gives
    // "TAB_COLUMNS".
    const QString v = view.mid(view.indexOf('_') + 1);
    if (view == "DUAL") {
        return View({"DUMMY"}, {{QStringLiteral("X")}});
    }
    if (view == "ALL_USERS" || view == "DBA_USERS") {
        QStringList owners = Catalog::Get().Owners();
        // The current schema is listed even when it owns no table yet.
        if (!owners.contains(schema)) {
            owners << schema;
        }
        std::vector<Row> rows;
        for (const QString& o : owners) {
            rows.push_back({o});
        }
        return View({"USERNAME"}, rows);
    }
    // Any name without one of these prefixes is no dictionary view, so SourceRelation falls back
    // to table lookup.
    if (!view.startsWith("ALL_") && !user && !view.startsWith("DBA_")) {
        return std::nullopt;
    }
    std::vector<Row> rows;
    if (v == "TABLES") {
        for (const CatTable& t : tables) {
            rows.push_back({t.owner, t.name, QStringLiteral("NO")});
        }
        return View({"OWNER", "TABLE_NAME", "DROPPED"}, rows);
    }
    if (v == "VIEWS") {
        return View({"OWNER", "VIEW_NAME"}, {});
    }
    if (v == "TAB_COLUMNS" || v == "TAB_COLS") {
        return View({"OWNER", "TABLE_NAME", "COLUMN_NAME", "COLUMN_ID", "DATA_TYPE", "DATA_LENGTH",
                     "CHAR_LENGTH", "CHAR_USED", "DATA_PRECISION", "DATA_SCALE", "NULLABLE", "DATA_DEFAULT"},
                    ColumnRows(tables));
    }
    if (v == "INDEXES") {
        for (const CatTable& t : tables) {
            for (const CatIndex& i : t.indexes) {
                rows.push_back({t.owner, i.name, t.owner, t.name, i.unique ? "UNIQUE" : "NONUNIQUE"});
            }
        }
        return View({"OWNER", "INDEX_NAME", "TABLE_OWNER", "TABLE_NAME", "UNIQUENESS"}, rows);
    }
    if (v == "IND_COLUMNS") {
        for (const CatTable& t : tables) {
            for (const CatIndex& i : t.indexes) {
                for (int k = 0; k < i.columns.size(); ++k) {
                    rows.push_back({t.owner, i.name, t.owner, t.name, i.columns[k], Num(k + 1), "ASC"});
                }
            }
        }
        return View({"INDEX_OWNER", "INDEX_NAME", "TABLE_OWNER", "TABLE_NAME", "COLUMN_NAME",
                     "COLUMN_POSITION", "DESCEND"},
                    rows);
    }
    // Constraints are derived from unique indexes only: each one's constraint name is its index
    // name, and its type is P for primary, U otherwise. CONS_COLUMNS numbers key positions from 1.
    if (v == "CONSTRAINTS" || v == "CONS_COLUMNS") {
        const bool columns = v == "CONS_COLUMNS";
        for (const CatTable& t : tables) {
            for (const CatIndex& i : t.indexes) {
                if (!i.unique) {
                    continue; // plain indexes are no constraints
                }
                if (!columns) {
                    rows.push_back({t.owner, i.name, i.primary ? "P" : "U", t.name, i.name});
                    continue;
                }
                for (int k = 0; k < i.columns.size(); ++k) {
                    rows.push_back({t.owner, i.name, t.name, i.columns[k], Num(k + 1)});
                }
            }
        }
        return columns
                   ? View({"OWNER", "CONSTRAINT_NAME", "TABLE_NAME", "COLUMN_NAME", "POSITION"}, rows)
                   : View({"OWNER", "CONSTRAINT_NAME", "CONSTRAINT_TYPE", "TABLE_NAME", "INDEX_NAME"}, rows);
    }
    // An unknown suffix gives no view, which also makes CatalogReads reject the query.
    return std::nullopt;
}

Relation SourceRelation(Stmt& stmt, const Source& source) {
    const QString owner = source.owner.Stored();
    const QString name = source.table.Stored();
    Relation r;
    // A name is a table of the schema first, then a public view.
    const bool table = owner.isEmpty() && Catalog::Get().Find(CurrentSchema(stmt), name) != nullptr;
    // Only unquoted names that are unqualified or qualified with SYS are tried as views.
    if ((owner.isEmpty() || owner == "SYS") && !source.table.quoted && !table) {
        if (auto view = DictionaryView(name, CurrentSchema(stmt))) {
            r = *view;
        }
    }
    // A view always has columns, so an empty column list means no view matched. ResolveTable then
    // throws ORA-00942 when the table is missing too.
    if (r.columns.empty()) {
        const CatTable& t = ResolveTable(stmt, source.owner, source.table);
        for (const CatColumn& c : t.columns) {
            r.columns.push_back(DescribeColumn(c, c.name));
        }
        r.rows = t.rows;
        r.table = &t;
    }
    // Without an alias, the stored table name serves as the qualifier.
    r.alias = source.alias.IsEmpty() ? name : source.alias.Stored();
    return r;
}

// The joined rows of a select's sources, with where each relation's columns start.
struct Joined {
    std::vector<Relation> relations;
    // offsets[i] is where relation i's columns start in a joined row: the sum of the column counts
    // of the relations before it.
    std::vector<std::size_t> offsets;
    std::vector<Row> rows;

    // Position of a column in a joined row, and its relation.
    std::pair<int, const Relation*> Find(const Expr& e) const {
        const QString qualifier = e.qualifier.Stored();
        const QString name = e.column.Stored();
        for (std::size_t i = 0; i < relations.size(); ++i) {
            if (!qualifier.isEmpty() && relations[i].alias != qualifier) {
                continue;
            }
            for (std::size_t c = 0; c < relations[i].columns.size(); ++c) {
                if (relations[i].columns[c].name == name) {
                    return {static_cast<int>(offsets[i] + c), &relations[i]};
                }
            }
        }
        throw SqlFail(904, QStringLiteral("%1: invalid identifier").arg(e.column.Shown()));
    }
};

// A value of a condition or select item that is no column.
std::optional<QString> Scalar(Stmt& stmt, const Expr& e, ub4 row) {
    // SYS_CONTEXT yields the current schema whatever its arguments are, and USER yields the
    // session user in upper case.
    if (e.type == Expr::Function && e.text == "SYS_CONTEXT") {
        return CurrentSchema(stmt);
    }
    if (e.type == Expr::Function && e.text == "USER") {
        return QString::fromUtf8(stmt.svc->session->user).toUpper();
    }
    const Value v = Evaluate(stmt, e, row, nullptr, nullptr);
    // Empty text counts as NULL, like Oracle's empty string.
    if (v.type == Value::Null || (v.type == Value::Text && v.text.isEmpty())) {
        return std::nullopt;
    }
    return v.type == Value::DateTime ? StampText(v.stamp, 0, false) : v.text;
}

bool Holds(Stmt& stmt, const Joined& j, const Condition& condition, const Row& r, ub4 row) {
    const bool leftColumn = condition.left.type == Expr::Column;
    const bool rightColumn = condition.right.type == Expr::Column;
    // Two columns are compared by their texts, and a NULL on either side never matches.
    if (leftColumn && rightColumn) {
        const auto& a = r[static_cast<std::size_t>(j.Find(condition.left).first)];
        const auto& b = r[static_cast<std::size_t>(j.Find(condition.right).first)];
        return a && b && *a == *b;
    }
    if (!leftColumn) {
        return Scalar(stmt, condition.left, row) == Scalar(stmt, condition.right, row);
    }
    const auto [index, relation] = j.Find(condition.left);
    const auto& cell = r[static_cast<std::size_t>(index)];
    std::optional<QString> value;
    // For a catalog table, the value is converted by StoreValue into the column's stored text so
    // that it compares with the cell. LOB columns raise ORA-00932.
    if (relation->table != nullptr) {
        const CatColumn& c =
            relation->table
                ->columns[static_cast<std::size_t>(index) - (j.offsets[relation - j.relations.data()])];
        if (c.IsLob()) {
            throw SqlFail(932, QStringLiteral("inconsistent datatypes: expected - got %1").arg(c.TypeName()));
        }
        value =
            StoreValue(*relation->table, c, Evaluate(stmt, condition.right, row, relation->table, nullptr),
                       SessionNls(stmt), Catalog::Get().DatabaseCharset());
    } else {
        value = Scalar(stmt, condition.right, row);
    }
    return cell && value && *cell == *value;
}

Joined Join(Stmt& stmt, const Select& select, ub4 row, int& limit) {
    Joined j;
    // The product starts from one empty row, so after the first source the rows are exactly that
    // source's rows.
    j.rows.push_back(Row());
    for (const Source& source : select.from) {
        // The offset is taken before the new relation is appended: it is the previous start plus
        // the previous relation's column count.
        j.offsets.push_back(j.relations.empty() ? 0 : j.offsets.back() + j.relations.back().columns.size());
        j.relations.push_back(SourceRelation(stmt, source));
        std::vector<Row> product;
        for (const Row& left : j.rows) {
            for (const Row& right : j.relations.back().rows) {
                Row combined = left;
                combined.insert(combined.end(), right.begin(), right.end());
                product.push_back(std::move(combined));
            }
        }
        j.rows = std::move(product);
    }
    std::vector<Row> kept;
    for (const Row& r : j.rows) {
        bool ok = true;
        for (const Condition& condition : select.where) {
            if (condition.left.type == Expr::Column && condition.left.column.Stored() == "ROWNUM") {
                // ROWNUM conditions do not filter rows; they set the row limit. "ROWNUM < 3" gives
                // 2; any other operator uses the number as given.
                limit = condition.right.text.toInt() - (condition.op == "<" ? 1 : 0);
                continue;
            }
            ok = ok && Holds(stmt, j, condition, r, row);
        }
        if (ok) {
            kept.push_back(r);
        }
    }
    j.rows = std::move(kept);
    return j;
}

struct Output {
    std::vector<Column> columns;
    std::vector<Row> rows;
    std::vector<Row> keys; // ORDER BY values per row
};

// Output column and value getter of one select item.
void AddItem(Stmt& stmt, const Joined& j, const SelectItem& item, Output& out,
             std::vector<std::function<std::optional<QString>(const Row&)>>& getters, ub4 row) {
    const Expr& e = item.expr;
    // A star expands to every column of every relation, in join order.
    if (e.type == Expr::Star) {
        for (std::size_t i = 0; i < j.relations.size(); ++i) {
            for (std::size_t c = 0; c < j.relations[i].columns.size(); ++c) {
                out.columns.push_back(j.relations[i].columns[c]);
                const std::size_t at = j.offsets[i] + c;
                getters.push_back([at](const Row& r) { return r[at]; });
            }
        }
        return;
    }
    if (e.type == Expr::Column) {
        const auto [index, relation] = j.Find(e);
        Column column =
            relation->columns[static_cast<std::size_t>(index) - j.offsets[relation - j.relations.data()]];
        // The described column keeps its type but takes the select item's alias as its name.
        column.name = item.alias;
        out.columns.push_back(column);
        getters.push_back([index](const Row& r) { return r[static_cast<std::size_t>(index)]; });
        return;
    }
    if (e.type == Expr::Function && e.text == "CASE") {
        // The first argument is the tested column, then come value and result pairs, and the last
        // argument is the default. The output is text when the default is a text literal, and a
        // number otherwise.
        const auto index = static_cast<std::size_t>(j.Find(e.args[0]).first);
        const std::vector<Expr> args = e.args;
        out.columns.push_back(args.back().type == Expr::Text ? TextColumn(item.alias)
                                                             : NumberColumn(item.alias));
        getters.push_back([index, args](const Row& r) -> std::optional<QString> {
            for (std::size_t a = 1; a + 1 < args.size(); a += 2) {
                // Pairs are tried in order and the first equal value wins. A NULL cell matches no
                // pair and gets the default.
                if (r[index] && *r[index] == args[a].text) {
                    return args[a + 1].type == Expr::Null ? std::nullopt
                                                          : std::optional<QString>(args[a + 1].text);
                }
            }
            return args.back().type == Expr::Null ? std::nullopt : std::optional<QString>(args.back().text);
        });
        return;
    }
    // Any other item is evaluated once here, so every row gets the same value. A text column is as
    // wide as that value, and at least 1.
    const std::optional<QString> value = Scalar(stmt, e, row);
    out.columns.push_back(
        e.type == Expr::Number
            ? NumberColumn(item.alias)
            : TextColumn(item.alias, std::max<int>(1, value ? static_cast<int>(value->size()) : 1)));
    getters.push_back([value](const Row&) { return value; });
}

Output RunSelect(Stmt& stmt, const Select& select, const std::vector<std::pair<Expr, bool>>& orderBy,
                 ub4 row) {
    int limit = -1;
    const Joined j = Join(stmt, select, row, limit);
    Output out;
    const bool count = select.items.size() == 1 && select.items[0].expr.type == Expr::Function &&
                       select.items[0].expr.text == "COUNT";
    // A lone COUNT returns the number of filtered rows, ignoring any ROWNUM limit.
    if (count) {
        out.columns.push_back(
            NumberColumn(select.items[0].alias.isEmpty() ? "COUNT(*)" : select.items[0].alias));
        out.rows.push_back({QString::number(j.rows.size())});
        out.keys.push_back({});
        return out;
    }
    std::vector<std::function<std::optional<QString>(const Row&)>> getters;
    for (const SelectItem& item : select.items) {
        AddItem(stmt, j, item, out, getters, row);
    }
    for (const Row& r : j.rows) {
        // Once the limit is reached, the remaining joined rows are skipped, so the limit keeps the
        // first rows in join order.
        if (limit >= 0 && static_cast<int>(out.rows.size()) >= limit) {
            break;
        }
        Row result;
        for (const auto& get : getters) {
            result.push_back(get(r));
        }
        Row key;
        for (const auto& [expr, descending] : orderBy) {
            Q_UNUSED(descending);
            // A numeric ORDER BY item is a 1-based position in the select list.
            if (expr.type == Expr::Number) {
                key.push_back(result.at(static_cast<std::size_t>(expr.text.toInt() - 1)));
                continue;
            }
            std::optional<std::size_t> named;
            // An unqualified name matching an output column uses that item's value; the last
            // matching column wins. Otherwise the key is read from the joined row.
            for (std::size_t c = 0; c < out.columns.size(); ++c) {
                if (expr.type == Expr::Column && expr.qualifier.IsEmpty() &&
                    out.columns[c].name == expr.column.Stored()) {
                    named = c;
                }
            }
            key.push_back(named ? result[*named] : r[static_cast<std::size_t>(j.Find(expr).first)]);
        }
        out.rows.push_back(std::move(result));
        out.keys.push_back(std::move(key));
    }
    return out;
}

// In ascending order NULLs come after every value. When both values parse as numbers they compare
// numerically, so "9" sorts before "10"; otherwise they compare as strings.
bool KeyLess(const std::optional<QString>& a, const std::optional<QString>& b) {
    if (!a || !b) {
        return a.has_value() && !b.has_value(); // NULLs last
    }
    bool na = false, nb = false;
    const double x = a->toDouble(&na), y = b->toDouble(&nb);
    return na && nb ? x < y : *a < *b;
}

} // namespace

// Decides whether this code can serve a query. Sources that are schema tables pass.
// Dictionary-style names must resolve to a known view: V$ names never do, so a query on them is
// refused.
bool CatalogReads(const Stmt& stmt, const Statement& s) {
    for (const Select& select : s.selects) {
        for (const Source& source : select.from) {
            const QString name = source.table.Stored();
            if (source.owner.IsEmpty() && Catalog::Get().Find(CurrentSchema(stmt), name) != nullptr) {
                continue;
            }
            const bool dictionary = !source.table.quoted && source.owner.Stored().isEmpty() &&
                                    (name.startsWith("ALL_") || name.startsWith("USER_") ||
                                     name.startsWith("DBA_") || name.startsWith("V$"));
            // Only whether a view exists matters here, so an empty schema is passed.
            if ((dictionary || source.owner.Stored() == "SYS") && !DictionaryView(name, QString())) {
                return false;
            }
        }
    }
    return true;
}

std::optional<ErrorRecord> RunCatalogQuery(Stmt& stmt, ub4 row, std::vector<Column>& columns,
                                           std::vector<Row>& rows) {
    const Statement& s = stmt.plan->statement;
    try {
        Output all;
        for (const Select& select : s.selects) {
            Output part = RunSelect(stmt, select, s.orderBy, row);
            // UNION ALL branches are concatenated, and the column descriptions come from the first
            // branch.
            if (all.columns.empty()) {
                all.columns = part.columns;
            }
            all.rows.insert(all.rows.end(), part.rows.begin(), part.rows.end());
            all.keys.insert(all.keys.end(), part.keys.begin(), part.keys.end());
        }
        std::vector<std::size_t> order(all.rows.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        // The stable sort keeps branch and join order among rows with equal keys.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
            for (std::size_t k = 0; k < s.orderBy.size(); ++k) {
                const auto& a = all.keys[x][k];
                const auto& b = all.keys[y][k];
                // A key decides only when one value is strictly less. Equal keys move on to the
                // next ORDER BY item, and a descending item swaps the operands, which also puts
                // NULLs first.
                if (KeyLess(a, b) || KeyLess(b, a)) {
                    return s.orderBy[k].second ? KeyLess(b, a) : KeyLess(a, b);
                }
            }
            return false;
        });
        columns = all.columns;
        rows.clear();
        for (std::size_t i : order) {
            rows.push_back(all.rows[i]);
        }
    } catch (const SqlError& e) {
        // SQL errors thrown anywhere in the query come back as the returned record; success
        // returns no record.
        return e.record;
    }
    return std::nullopt;
}

} // namespace fake
