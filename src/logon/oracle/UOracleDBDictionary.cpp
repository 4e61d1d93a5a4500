/*
 * Reads Oracle table metadata (schemas, the current schema, column types, columns, indexes and
 * primary-key columns) by running dictionary-view statements through ForEachRow. Schema and table
 * names are first unquoted by OracleNames. The owner condition and the schema_name bind are added
 * together, and only when an owner is present, so each statement's placeholders match its binds.
 * GetTableInfo fills one TTableInfo in a fixed sequence: columns first, then index rows, then
 * primary-key columns.
 */
#include "logon/oracle/UOracleDBDictionary.h"

#include "core/ULog.h"
#include "core/UTextUtil.h"
#include "model/UTableInfo.h"
#include "model/oracle/UOracleDBHelper.h"

// PUBLIC is not a row of all_users, so it is added as an extra row; "order by 1" sorts the
// combined list by its single column.
const QString TOracleDBDictionary::SchemasSql = QStringLiteral(
    "select username from sys.all_users  union all  select 'PUBLIC' username from dual  order by 1");
// Selecting from dual yields exactly one row holding the session's current schema.
const QString TOracleDBDictionary::DefaultSchemaSql =
    QStringLiteral("select SYS_CONTEXT('USERENV','CURRENT_SCHEMA') CURRENT_SCHEMA from dual");

namespace {
// Returns either the owner condition or nothing; callers pass withOwner = !owner.isEmpty(), which
// keeps the statement in step with NameBinds.
QString OwnerPart(bool withOwner, const QString& text) {
    return withOwner ? text : QString();
}

// The type is lower-cased first: NUMBER with precision 10 and scale 2 gives "number(10,2)"; any
// type containing "char" (varchar2, nchar, ...) gets its character length, e.g. "varchar2(30)";
// any other type is returned bare, e.g. "date".
QString ColumnTypeText(const TDBDictionary::TRowReader& row) {
    const QString type = row.Value(QStringLiteral("DATA_TYPE")).toLower();
    if (type == QLatin1String("number")) {
        return QStringLiteral("number(") + row.Value(QStringLiteral("DATA_PRECISION")) + QLatin1Char(',') +
               row.Value(QStringLiteral("DATA_SCALE")) + QLatin1Char(')');
    }
    if (type.contains(QStringLiteral("char"))) {
        return type + QLatin1Char('(') + row.Value(QStringLiteral("CHAR_LENGTH")) + QLatin1Char(')');
    }
    return type;
}
} // namespace

// An unquoted name is only trimmed, so "  emp " gives "emp" and keeps its case.
QString UnquoteOracleName(const QString& name) {
    QString result = name.trimmed();
    if (!result.startsWith(QLatin1Char('"'))) {
        return result;
    }
    const QStringList parts = TOracleDBHelper().SplitQuotedName(result);
    // A single part from the helper is used as it is; otherwise the leading quote and one trailing
    // quote are cut off the trimmed text, so `"A"."B"` becomes `A"."B`.
    if (parts.size() == 1) {
        return parts.first();
    }
    result.remove(0, 1);
    if (result.endsWith(QLatin1Char('"'))) {
        result.chop(1);
    }
    return result;
}

QString TOracleDBDictionary::FieldTypesSql(bool withOwner) {
    // The owner condition goes before "order by COLUMN_ID", which lists the columns in
    // table-definition order.
    return QStringLiteral("SELECT COLUMN_NAME,DATA_TYPE FROM ALL_TAB_COLUMNS WHERE TABLE_NAME=:table_name ") +
           OwnerPart(withOwner, QStringLiteral(" and OWNER=:schema_name ")) +
           QStringLiteral(" order by COLUMN_ID");
}

QString TOracleDBDictionary::ColumnsSql(bool withOwner) {
    return QStringLiteral("SELECT COLUMN_NAME,DATA_TYPE,CHAR_LENGTH,DATA_PRECISION,DATA_SCALE, NULLABLE, "
                          "DATA_DEFAULT FROM ALL_TAB_COLUMNS WHERE TABLE_NAME=:table_name ") +
           OwnerPart(withOwner, QStringLiteral(" and OWNER=:schema_name ")) +
           QStringLiteral(" order by COLUMN_ID");
}

QString TOracleDBDictionary::IndexesSql(bool withOwner) {
    return QStringLiteral(
               "SELECT c.column_name, i.index_name, i.uniqueness FROM user_ind_columns c, user_indexes i "
               "where c.index_name=i.index_name and c.table_name=i.table_name and "
               "i.TABLE_NAME=:table_name ") +
           OwnerPart(withOwner, QStringLiteral(" and i.TABLE_OWNER=:schema_name "));
}

// A constraint and its columns are matched on constraint name, table and owner; type 'P' selects
// the primary key only.
QString TOracleDBDictionary::PrimaryKeySql(bool withOwner) {
    return QStringLiteral("SELECT cols.column_name FROM all_constraints cons, all_cons_columns cols WHERE "
                          "cons.constraint_type = 'P' AND cons.constraint_name = cols.constraint_name AND "
                          "cons.table_name = cols.table_name AND cons.owner = cols.owner AND "
                          "cons.table_name=:table_name ") +
           OwnerPart(withOwner, QStringLiteral("AND cons.owner=:schema_name "));
}

QStringList TOracleDBDictionary::GetSchemas() {
    QStringList schemas;
    // Each row's first column is one schema name; errors from ForEachRow are not caught here.
    ForEachRow(SchemasSql, {}, [&](const TRowReader& row) { schemas.append(row.Value(0)); });
    return schemas;
}

QString TOracleDBDictionary::GetDefaultSchema() {
    QString schema;
    try {
        // Any exception while querying makes the default schema empty rather than propagating; if
        // several rows came back, the last one would win.
        ForEachRow(DefaultSchemaSql, {}, [&](const TRowReader& row) { schema = row.Value(0).trimmed(); });
    } catch (const std::exception&) {
        return {};
    }
    return schema;
}

namespace {
// Binds for the unquoted names; the owner only when one is given.
TDBDictionary::TBinds NameBinds(const QString& owner, const QString& table) {
    // table_name is always bound; schema_name is added only for a non-empty owner, matching the
    // statements built with withOwner = !owner.isEmpty().
    TDBDictionary::TBinds binds = {{QStringLiteral("table_name"), table}};
    if (!owner.isEmpty()) {
        binds.append({QStringLiteral("schema_name"), owner});
    }
    return binds;
}
} // namespace

// A quoted "OWNER"."TABLE" names both; every other text is unquoted on its own.
QPair<QString, QString> TOracleDBDictionary::OracleNames(const QString& schema, const QString& table) {
    const auto [owner, name] = StoredNames(schema, table);
    return {UnquoteOracleName(owner), UnquoteOracleName(name)};
}

TStringList TOracleDBDictionary::GetDBFieldTypes(const QString& schema, const QString& table) {
    const auto [owner, name] = OracleNames(schema, table);
    TStringList types;
    // Each column becomes one "NAME=TYPE" line with the raw DATA_TYPE, e.g. "ID=NUMBER", in
    // COLUMN_ID order.
    ForEachRow(FieldTypesSql(!owner.isEmpty()), NameBinds(owner, name), [&](const TRowReader& row) {
        types.Add(row.Value(QStringLiteral("COLUMN_NAME")) + QLatin1Char('=') +
                  row.Value(QStringLiteral("DATA_TYPE")));
    });
    return types;
}

std::unique_ptr<TTableInfo> TOracleDBDictionary::GetTableInfo(const QString& schema, const QString& table) {
    TLog::GetGlobalLogger()->Info(QStringLiteral("TOracleDBDictionary.GetTableInfo: ") + schema +
                                  QLatin1Char('.') + table);
    auto info = std::make_unique<TTableInfo>();
    // The TTableInfo keeps the schema and table exactly as passed in; only the query binds use the
    // unquoted names.
    info->SchemaName = schema;
    info->TableName = table;
    const auto [owner, name] = OracleNames(schema, table);
    const TBinds binds = NameBinds(owner, name);
    // The same binds and owner flag serve all three statements, so each of them either filters on
    // the owner or none does.
    ReadColumns(binds, !owner.isEmpty(), *info);
    ReadIndexRows(binds, !owner.isEmpty(), *info);
    ReadPrimaryKey(binds, !owner.isEmpty(), *info);
    return info;
}

void TOracleDBDictionary::ReadColumns(const TBinds& binds, bool withOwner, TTableInfo& info) {
    ForEachRow(ColumnsSql(withOwner), binds, [&](const TRowReader& row) {
        const QString name = row.Value(QStringLiteral("COLUMN_NAME"));
        // FieldNames keeps column order, while the other lists are keyed by column name.
        info.FieldNames.Add(name);
        info.FieldTypes.SetValues(name, ColumnTypeText(row));
        // Oracle reports NULLABLE 'N' for a NOT NULL column, so only 'N' marks the field as not
        // null.
        info.FieldNotNull.SetValues(name,
                                    BoolToText(row.Value(QStringLiteral("NULLABLE")) == QLatin1String("N")));
        info.DefaultValues.SetValues(name, row.Value(QStringLiteral("DATA_DEFAULT")));
    });
}

void TOracleDBDictionary::ReadIndexRows(const TBinds& binds, bool withOwner, TTableInfo& info) {
    ForEachRow(IndexesSql(withOwner), binds, [&](const TRowReader& row) {
        const QString index = row.Value(QStringLiteral("INDEX_NAME"));
        info.AddIndexField(index, row.Value(QStringLiteral("COLUMN_NAME")));
        // One row arrives per index column, so an index's kind is set again for each of its
        // columns; any uniqueness other than "UNIQUE" is stored as "NON_UNIQUE".
        info.IndexKinds.SetValues(index, row.Value(QStringLiteral("UNIQUENESS")) == QLatin1String("UNIQUE")
                                             ? QStringLiteral("UNIQUE")
                                             : QStringLiteral("NON_UNIQUE"));
    });
}

void TOracleDBDictionary::ReadPrimaryKey(const TBinds& binds, bool withOwner, TTableInfo& info) {
    ForEachRow(PrimaryKeySql(withOwner), binds, [&](const TRowReader& row) {
        // Each primary-key column is recorded as a key with a true value, so a lookup by column
        // name tells whether it belongs to the key.
        info.PrimaryKeyFields.SetValues(row.Value(0), BoolToText(true));
    });
}
