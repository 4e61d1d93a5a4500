/*
 * Builds and runs dictionary queries for metadata requests. BuildQuery picks the SQL by kind and
 * adds a condition for each non-empty restriction, keeping its value as a named bind. It also
 * records the result columns, each with an integer flag. Fill binds those values as one-value
 * string parameters, runs the statement and copies every fetched row into the virtual table,
 * converting flagged columns to integers.
 */
#include "dac/oracle/UOracleMetaData.h"

#include "core/UStringList.h"
#include "dac/UUniError.h"
#include "dac/UUniQuery.h"
#include "dac/UVirtualTable.h"
#include "dac/oracle/UOracleStatement.h"

namespace {

using TQuery = TOracleMetaData::TQuery;

// Adds "AND column = :name" for a non-empty restriction.
void Restrict(TQuery& query, QString& where, const TStringList& restrictions, const QString& restriction,
              const QString& column) {
    // An empty or absent restriction adds no condition.
    const QString value = restrictions.Values(restriction);
    if (value.isEmpty()) {
        return;
    }
    // Names follow the binds already present: after the owner bind P1, the next restriction binds
    // as P2.
    const QString name = QStringLiteral("P") + QString::number(query.Binds.size() + 1);
    where += QStringLiteral(" AND %1 = :%2").arg(column, name);
    query.Binds.emplace_back(name, value);
}

// "OWNER = :P1" for the schema restriction, or the current schema.
QString OwnerCondition(TQuery& query, const TStringList& restrictions, const QString& column) {
    // Callers run this before any Restrict, so the schema bind is the first one and can safely be
    // named P1.
    const QString schema = restrictions.Values("TABLE_SCHEMA");
    if (schema.isEmpty()) {
        return column + QStringLiteral(" = SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA')");
    }
    query.Binds.emplace_back(QStringLiteral("P1"), schema);
    return column + QStringLiteral(" = :P1");
}

TQuery TablesQuery(const TStringList& r) {
    TQuery q;
    const QString owner = OwnerCondition(q, r, "OWNER");
    // Only rows whose DROPPED is 'NO' are kept; views have no such column.
    QString tableWhere = owner + " AND DROPPED = 'NO'";
    QString viewWhere = owner;
    // The view part reuses the TABLE_NAME bind under the same name. The growth of the bind count
    // shows whether one was added.
    const int before = static_cast<int>(q.Binds.size());
    Restrict(q, tableWhere, r, "TABLE_NAME", "TABLE_NAME");
    if (static_cast<int>(q.Binds.size()) > before) {
        viewWhere += QStringLiteral(" AND VIEW_NAME = :%1").arg(q.Binds.back().first);
    }
    // TABLE_TYPE is a comma list in any case: "view" keeps only the ALL_VIEWS part, and an empty
    // value keeps both parts.
    const QStringList types = r.Values("TABLE_TYPE").toUpper().split(',', Qt::SkipEmptyParts);
    QStringList parts;
    if (types.isEmpty() || types.contains("TABLE")) {
        parts << "SELECT CAST(NULL AS VARCHAR2(1)) TABLE_CATALOG, OWNER TABLE_SCHEMA, TABLE_NAME, "
                 "'TABLE' TABLE_TYPE FROM ALL_TABLES WHERE " +
                     tableWhere;
    }
    if (types.isEmpty() || types.contains("VIEW")) {
        parts << "SELECT CAST(NULL AS VARCHAR2(1)), OWNER, VIEW_NAME, 'VIEW' FROM ALL_VIEWS WHERE " +
                     viewWhere;
    }
    // A list naming neither TABLE nor VIEW gives a query that returns no rows. Its binds are
    // dropped because no placeholder remains in the text.
    if (parts.isEmpty()) {
        parts << "SELECT CAST(NULL AS VARCHAR2(1)) TABLE_CATALOG, OWNER TABLE_SCHEMA, TABLE_NAME, "
                 "'TABLE' TABLE_TYPE FROM ALL_TABLES WHERE 1 = 0";
        q.Binds.clear();
    }
    // Sorts by schema and then name across both parts of the union.
    q.Sql = parts.join(" UNION ALL ") + " ORDER BY 2, 3";
    q.Columns = {
        {"TABLE_CATALOG", false}, {"TABLE_SCHEMA", false}, {"TABLE_NAME", false}, {"TABLE_TYPE", false}};
    return q;
}

TQuery ColumnsQuery(const TStringList& r) {
    TQuery q;
    QString where = OwnerCondition(q, r, "OWNER");
    Restrict(q, where, r, "TABLE_NAME", "TABLE_NAME");
    Restrict(q, where, r, "COLUMN_NAME", "COLUMN_NAME");
    // NULLABLE becomes 1 or 0, so it can be read as an integer column.
    q.Sql = "SELECT CAST(NULL AS VARCHAR2(1)) TABLE_CATALOG, OWNER TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, "
            "COLUMN_ID POSITION, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE, "
            "CASE NULLABLE WHEN 'Y' THEN 1 ELSE 0 END NULLABLE, DATA_DEFAULT DEFAULT_VALUE "
            "FROM ALL_TAB_COLUMNS WHERE " +
            where + " ORDER BY OWNER, TABLE_NAME, COLUMN_ID";
    q.Columns = {{"TABLE_CATALOG", false}, {"TABLE_SCHEMA", false},  {"TABLE_NAME", false},
                 {"COLUMN_NAME", false},   {"POSITION", true},       {"DATA_TYPE", false},
                 {"DATA_LENGTH", true},    {"DATA_PRECISION", true}, {"DATA_SCALE", true},
                 {"NULLABLE", true},       {"DEFAULT_VALUE", false}};
    return q;
}

TQuery IndexesQuery(const TStringList& r, bool withColumns) {
    TQuery q;
    QString where = OwnerCondition(q, r, "TABLE_OWNER");
    Restrict(q, where, r, "TABLE_NAME", "TABLE_NAME");
    Restrict(q, where, r, "INDEX_NAME", "INDEX_NAME");
    const QString common =
        "SELECT CAST(NULL AS VARCHAR2(1)) TABLE_CATALOG, TABLE_OWNER TABLE_SCHEMA, TABLE_NAME, "
        "CAST(NULL AS VARCHAR2(1)) INDEX_CATALOG, ";
    q.Columns = {{"TABLE_CATALOG", false}, {"TABLE_SCHEMA", false}, {"TABLE_NAME", false},
                 {"INDEX_CATALOG", false}, {"INDEX_SCHEMA", false}, {"INDEX_NAME", false}};
    // With columns, the query returns one row per indexed column in position order. Without them,
    // it returns one row per index with a 1/0 UNIQUE flag.
    if (withColumns) {
        q.Sql = common +
                "INDEX_OWNER INDEX_SCHEMA, INDEX_NAME, COLUMN_NAME, COLUMN_POSITION, "
                "CASE DESCEND WHEN 'DESC' THEN 'DESC' ELSE 'ASC' END SORT_ORDER FROM ALL_IND_COLUMNS WHERE " +
                where + " ORDER BY TABLE_OWNER, TABLE_NAME, INDEX_NAME, COLUMN_POSITION";
        q.Columns.insert(q.Columns.end(),
                         {{"COLUMN_NAME", false}, {"COLUMN_POSITION", true}, {"SORT_ORDER", false}});
    } else {
        q.Sql = common +
                "OWNER INDEX_SCHEMA, INDEX_NAME, CASE UNIQUENESS WHEN 'UNIQUE' THEN 1 ELSE 0 END \"UNIQUE\" "
                "FROM ALL_INDEXES WHERE " +
                where + " ORDER BY TABLE_OWNER, TABLE_NAME, INDEX_NAME";
        q.Columns.emplace_back("UNIQUE", true);
    }
    return q;
}

} // namespace

TOracleMetaData::TQuery TOracleMetaData::BuildQuery(const QString& kind, const TStringList& restrictions) {
    // The kind is matched case-insensitively, so "TABLES" and "Tables" both match.
    const QString k = kind.toLower();
    if (k == "tables") {
        return TablesQuery(restrictions);
    }
    if (k == "columns") {
        return ColumnsQuery(restrictions);
    }
    if (k == "indexes") {
        return IndexesQuery(restrictions, false);
    }
    if (k == "indexcolumns") {
        return IndexesQuery(restrictions, true);
    }
    throw EUniError(0, QStringLiteral("Unknown metadata kind: %1").arg(kind));
}

void TOracleMetaData::Fill(const QString& kind, const TStringList& restrictions, TVirtualTable& table) {
    const TQuery query = BuildQuery(kind, restrictions);
    std::vector<std::unique_ptr<TUniParam>> owned;
    std::vector<TUniParam*> params;
    std::vector<TParamOccurrence> occurrences;
    // Each bind becomes a string parameter holding one value, matched to its placeholder by name.
    for (const auto& [name, value] : query.Binds) {
        owned.push_back(std::make_unique<TUniParam>(name));
        owned.back()->DataType = ftString;
        owned.back()->SetItem(0, value);
        params.push_back(owned.back().get());
        occurrences.push_back({name, 0, 0});
    }
    TOracleStatement statement(FConnection);
    statement.Prepare(query.Sql, occurrences);
    statement.Execute(params, 1, 0, 500);
    // Fields are rebuilt in select-list order, so index i means the same column in the table and
    // the statement.
    table.ClearFields();
    for (const auto& [name, isInteger] : query.Columns) {
        table.AddField(name, isInteger ? ftInteger : ftString);
    }
    table.Open();
    while (statement.Fetch()) {
        table.Append();
        for (int i = 0; i < static_cast<int>(query.Columns.size()); ++i) {
            // NULL values are left unset in the appended row.
            if (statement.IsNull(i)) {
                continue;
            }
            const QString text = statement.AsString(i);
            // Integer columns go through toLongLong, which gives 0 for text that is not a number.
            table.SetValue(i, query.Columns[static_cast<std::size_t>(i)].second ? QVariant(text.toLongLong())
                                                                                : QVariant(text));
        }
    }
}
