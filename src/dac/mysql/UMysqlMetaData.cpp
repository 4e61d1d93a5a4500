/*
 * Answers metadata requests of the MySQL provider by building one information_schema query per
 * request and copying its rows into a TVirtualTable. ReadMysqlMetaData looks the kind up in the
 * MetaKinds table. It appends a schema condition and one bound AND condition for each non-empty
 * restriction the kind knows, then adds the kind's tail and runs the statement. It then rebuilds
 * the table's fields from the kind's column list and converts each fetched cell with CellValue.
 * Result columns are matched to the SELECT list by position, so each kind's Select and Columns
 * must list the same number of entries in the same order.
 */
#include "dac/mysql/UMysqlMetaData.h"

#include "dac/UUniError.h"
#include "dac/UUniQuery.h"
#include "dac/UVirtualTable.h"
#include "dac/mysql/UMysqlConnection.h"
#include "dac/mysql/UMysqlStatement.h"

namespace {

// One field of the result table; Type also decides in CellValue whether the cell is parsed as an
// integer.
struct TMetaColumn {
    const char* Name;
    TFieldType Type;
};

// One metadata kind: its statement up to the WHERE clause, the restrictions it understands (each
// compared with "column = :restriction"), its ordering and its result columns.
struct TMetaKind {
    const char* Kind;
    const char* Select;
    std::vector<std::pair<const char*, const char*>> Filters; // restriction name, column
    // Everything that follows the conditions, GROUP BY included, since the conditions are appended
    // directly after Select.
    const char* Tail;
    std::vector<TMetaColumn> Columns;
};

// Built once, on the first call, and shared by every lookup. In Indexes, TABLE_CATALOG is selected
// twice so that the second copy fills INDEX_CATALOG. CASE MAX(NON_UNIQUE) gives UNIQUE = 1 only
// when every row of that index has NON_UNIQUE = 0.
const std::vector<TMetaKind>& MetaKinds() {
    static const std::vector<TMetaKind> kinds = {
        {"Tables",
         "SELECT TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE FROM information_schema.TABLES",
         {{"TABLE_NAME", "TABLE_NAME"}, {"TABLE_TYPE", "TABLE_TYPE"}},
         " ORDER BY TABLE_SCHEMA, TABLE_NAME",
         {{"TABLE_CATALOG", ftWideString},
          {"TABLE_SCHEMA", ftWideString},
          {"TABLE_NAME", ftWideString},
          {"TABLE_TYPE", ftWideString}}},
        {"Columns",
         "SELECT TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION, DATA_TYPE,"
         " CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, NUMERIC_SCALE,"
         " CASE IS_NULLABLE WHEN 'YES' THEN 1 ELSE 0 END, COLUMN_DEFAULT FROM information_schema.COLUMNS",
         {{"TABLE_NAME", "TABLE_NAME"}, {"COLUMN_NAME", "COLUMN_NAME"}},
         " ORDER BY TABLE_SCHEMA, TABLE_NAME, ORDINAL_POSITION",
         {{"TABLE_CATALOG", ftWideString},
          {"TABLE_SCHEMA", ftWideString},
          {"TABLE_NAME", ftWideString},
          {"COLUMN_NAME", ftWideString},
          {"POSITION", ftInteger},
          {"DATA_TYPE", ftWideString},
          {"DATA_LENGTH", ftLargeint},
          {"DATA_PRECISION", ftInteger},
          {"DATA_SCALE", ftInteger},
          {"NULLABLE", ftInteger},
          {"DEFAULT_VALUE", ftWideMemo}}},
        {"Indexes",
         "SELECT TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_CATALOG, INDEX_SCHEMA, INDEX_NAME,"
         " CASE MAX(NON_UNIQUE) WHEN 0 THEN 1 ELSE 0 END FROM information_schema.STATISTICS",
         {{"TABLE_NAME", "TABLE_NAME"}, {"INDEX_NAME", "INDEX_NAME"}},
         " GROUP BY TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, INDEX_SCHEMA, INDEX_NAME"
         " ORDER BY TABLE_SCHEMA, TABLE_NAME, INDEX_NAME",
         {{"TABLE_CATALOG", ftWideString},
          {"TABLE_SCHEMA", ftWideString},
          {"TABLE_NAME", ftWideString},
          {"INDEX_CATALOG", ftWideString},
          {"INDEX_SCHEMA", ftWideString},
          {"INDEX_NAME", ftWideString},
          {"UNIQUE", ftInteger}}},
        {"IndexColumns",
         "SELECT TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_CATALOG, INDEX_SCHEMA, INDEX_NAME, "
         "COLUMN_NAME,"
         " SEQ_IN_INDEX, CASE COLLATION WHEN 'D' THEN 'DESC' ELSE 'ASC' END FROM "
         "information_schema.STATISTICS",
         {{"TABLE_NAME", "TABLE_NAME"}, {"INDEX_NAME", "INDEX_NAME"}},
         " ORDER BY TABLE_SCHEMA, TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX",
         {{"TABLE_CATALOG", ftWideString},
          {"TABLE_SCHEMA", ftWideString},
          {"TABLE_NAME", ftWideString},
          {"INDEX_CATALOG", ftWideString},
          {"INDEX_SCHEMA", ftWideString},
          {"INDEX_NAME", ftWideString},
          {"COLUMN_NAME", ftWideString},
          {"COLUMN_POSITION", ftInteger},
          {"SORT_ORDER", ftWideString}}},
    };
    return kinds;
}

// Matches case-insensitively, so "tables" finds Tables; an unknown kind raises EUniError with code
// 0 instead of giving an empty result.
const TMetaKind& FindKind(const QString& kind) {
    for (const TMetaKind& candidate : MetaKinds()) {
        if (kind.compare(QLatin1String(candidate.Kind), Qt::CaseInsensitive) == 0) {
            return candidate;
        }
    }
    throw EUniError(0, QStringLiteral("Unknown metadata kind '%1'").arg(kind));
}

// MySQL names its plain tables "BASE TABLE"; the generic word "TABLE" means the same.
QString RestrictionValue(const TStringList& restrictions, const char* name) {
    const QString value = restrictions.Values(QLatin1String(name));
    // Only the TABLE_TYPE restriction is translated: "table" in any case becomes "BASE TABLE",
    // while other values such as "VIEW" pass unchanged.
    if (qstrcmp(name, "TABLE_TYPE") == 0 && value.compare(QLatin1String("TABLE"), Qt::CaseInsensitive) == 0) {
        return QStringLiteral("BASE TABLE");
    }
    return value;
}

// NULL becomes an invalid QVariant. Integer columns are read as text and parsed, so "42" gives 42
// as a long long; all other columns stay strings.
QVariant CellValue(const TMysqlStatement& statement, int column, TFieldType type) {
    if (statement.IsNull(column)) {
        return QVariant();
    }
    if (type == ftInteger || type == ftLargeint) {
        return statement.AsString(column).toLongLong();
    }
    return statement.AsString(column);
}

} // namespace

void ReadMysqlMetaData(TMysqlConnection& connection, const QString& kind, const TStringList& restrictions,
                       TVirtualTable& table) {
    const TMetaKind& meta = FindKind(kind);
    std::vector<std::unique_ptr<TUniParam>> params;
    QString sql = QLatin1String(meta.Select);
    // TABLE_SCHEMA takes precedence; TABLE_CATALOG is read only when TABLE_SCHEMA is empty.
    QString schema = restrictions.Values(QStringLiteral("TABLE_SCHEMA"));
    if (schema.isEmpty()) {
        schema = restrictions.Values(QStringLiteral("TABLE_CATALOG"));
    }
    if (schema.isEmpty()) {
        // With no schema given, rows are limited to the connection's current database rather than
        // to all schemas.
        sql += QStringLiteral(" WHERE TABLE_SCHEMA = DATABASE()");
    } else {
        sql += QStringLiteral(" WHERE TABLE_SCHEMA = :TABLE_SCHEMA");
        params.push_back(std::make_unique<TUniParam>(QStringLiteral("TABLE_SCHEMA")));
        params.back()->SetAsString(schema);
    }
    // Both branches above add a WHERE, so each AND has a condition before it. Example: Columns
    // with TABLE_NAME=orders and an empty COLUMN_NAME adds only " AND TABLE_NAME = :TABLE_NAME".
    for (const auto& [restriction, column] : meta.Filters) {
        const QString value = RestrictionValue(restrictions, restriction);
        if (value.isEmpty()) {
            continue;
        }
        // The parameter is named after the restriction, which is the name the TUniParam below
        // carries.
        sql += QStringLiteral(" AND %1 = :%2").arg(QLatin1String(column), QLatin1String(restriction));
        params.push_back(std::make_unique<TUniParam>(QLatin1String(restriction)));
        params.back()->SetAsString(value);
    }
    sql += QLatin1String(meta.Tail);

    // params is declared before statement, so the parameters it owns outlive the statement that
    // receives these plain pointers.
    std::vector<TUniParam*> paramList;
    for (const auto& param : params) {
        paramList.push_back(param.get());
    }
    TMysqlStatement statement(connection);
    // Parameter markers are located with the MySQL lexing rules, so each ":name" in the generated
    // text becomes a parameter occurrence.
    statement.Prepare(sql, ParseSqlParams(sql, UniProviderLexRules(QStringLiteral("MySQL"))));
    statement.Execute(paramList, 1, 0, 100);

    // Fields are rebuilt from the kind's list, so a table reused for another kind gets that kind's
    // shape.
    table.ClearFields();
    for (const TMetaColumn& column : meta.Columns) {
        table.AddField(QLatin1String(column.Name), column.Type);
    }
    while (statement.Fetch()) {
        table.Append();
        // Statement column i fills field i; this relies on the table holding exactly the fields
        // just added.
        for (int i = 0; i < table.FieldCount(); ++i) {
            table.SetValue(i, CellValue(statement, i, meta.Columns[i].Type));
        }
    }
}
