/*
 * Reads MySQL metadata from INFORMATION_SCHEMA with the schema and table bound as parameters from
 * StoredNames. GetTableInfo runs ReadColumns and then ReadIndexRows. From the columns it gets
 * types written as declarations, nullability, auto-increment and defaults; from the index rows it
 * gets the primary key and the index kinds. On servers whose version text names MariaDB, defaults
 * are rewritten to plain form.
 */
#include "logon/mysql/UMysqlDBDictionary.h"

#include "core/ULog.h"
#include "core/UTextUtil.h"
#include "dac/UUniConnection.h"
#include "model/UTableInfo.h"

const QString TMysqlDBDictionary::SchemasSql =
    QStringLiteral("select SCHEMA_NAME from INFORMATION_SCHEMA.SCHEMATA");
// Returns the full column type as the server writes it; ColumnsSql reads the parts that
// ColumnTypeText assembles.
const QString TMysqlDBDictionary::FieldTypesSql =
    QStringLiteral("SELECT COLUMN_NAME, COLUMN_TYPE FROM INFORMATION_SCHEMA.COLUMNS WHERE "
                   "TABLE_SCHEMA=:schema_name and TABLE_NAME =:table_name");
const QString TMysqlDBDictionary::ColumnsSql =
    QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, COLUMN_DEFAULT, IS_NULLABLE, CHARACTER_MAXIMUM_LENGTH, "
                   "NUMERIC_PRECISION, "
                   "NUMERIC_SCALE, DATETIME_PRECISION, EXTRA FROM INFORMATION_SCHEMA.COLUMNS WHERE "
                   "TABLE_SCHEMA=:schema_name and TABLE_NAME "
                   "=:table_name");
const QString TMysqlDBDictionary::IndexesSql =
    QStringLiteral("SELECT INDEX_NAME,COLUMN_NAME,NON_UNIQUE  FROM INFORMATION_SCHEMA.STATISTICS  WHERE "
                   "TABLE_SCHEMA = :schema_name and TABLE_NAME=:table_name");
// Asked only of a table that has indexes: reading INDEX_TYPE opens the table, and the server refuses a
// schema name it could not hold instead of finding nothing.
const QString TMysqlDBDictionary::IndexTypesSql =
    QStringLiteral("SELECT DISTINCT INDEX_NAME,INDEX_TYPE FROM INFORMATION_SCHEMA.STATISTICS WHERE "
                   "TABLE_SCHEMA = :schema_name and TABLE_NAME=:table_name and INDEX_TYPE IN ('FULLTEXT', "
                   "'SPATIAL')");

namespace {
// Lower-cases the type and adds only the sizes it needs. Precision 10 and scale 2 give
// "decimal(10,2)", bit with precision 8 gives "bit(8)", datetime with precision 3 gives
// "datetime(3)", and varchar of length 255 gives "varchar(255)". A bit of precision 1, a datetime
// of precision 0, or a type such as int stays bare.
QString ColumnTypeText(const TDBDictionary::TRowReader& row) {
    const QString type = row.Value(QStringLiteral("DATA_TYPE")).toLower();
    if (type.contains(QStringLiteral("decimal")) || type.contains(QStringLiteral("numeric"))) {
        return type + QLatin1Char('(') + row.Value(QStringLiteral("NUMERIC_PRECISION")) + QLatin1Char(',') +
               row.Value(QStringLiteral("NUMERIC_SCALE")) + QLatin1Char(')');
    }
    // Widths beyond one bit and fractions of a second: without them the target type could not
    // hold the values.
    if (type == QLatin1String("bit") && row.Value(QStringLiteral("NUMERIC_PRECISION")).toInt() > 1) {
        return type + QLatin1Char('(') + row.Value(QStringLiteral("NUMERIC_PRECISION")) + QLatin1Char(')');
    }
    if (type == QLatin1String("datetime") && row.Value(QStringLiteral("DATETIME_PRECISION")).toInt() > 0) {
        return type + QLatin1Char('(') + row.Value(QStringLiteral("DATETIME_PRECISION")) + QLatin1Char(')');
    }
    // binary and set carry their length too: without it a copy would be binary(1) or an unusable
    // set, and an Oracle raw would have no size.
    static const QStringList sized = {QStringLiteral("char"),   QStringLiteral("varchar"),
                                      QStringLiteral("enum"),   QStringLiteral("varbinary"),
                                      QStringLiteral("binary"), QStringLiteral("set")};
    if (sized.contains(type)) {
        return type + QLatin1Char('(') + row.Value(QStringLiteral("CHARACTER_MAXIMUM_LENGTH")) +
               QLatin1Char(')');
    }
    return type;
}

// Servers that quote literal defaults ('abc') and report "NULL" for "no default" are brought to the
// plain form (abc, nothing) so that every consumer sees one convention.
QString PlainDefault(const QString& text) {
    // Only the exact text "NULL" means no default. Text not wrapped in single quotes is returned
    // unchanged, such as 0 or CURRENT_TIMESTAMP. A quoted 'it''s' becomes it's, and doubled
    // backslashes are collapsed to one.
    if (text == QLatin1String("NULL")) {
        return {};
    }
    if (text.size() < 2 || !text.startsWith(QLatin1Char('\'')) || !text.endsWith(QLatin1Char('\''))) {
        return text;
    }
    QString inner = text.mid(1, text.size() - 2);
    inner.replace(QStringLiteral("''"), QStringLiteral("'"));
    return inner.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
}
} // namespace

TDBDictionary::TBinds TMysqlDBDictionary::NameBinds(const QString& schema, const QString& table) {
    const auto [owner, name] = StoredNames(schema, table);
    return {{QStringLiteral("schema_name"), owner}, {QStringLiteral("table_name"), name}};
}

// MySQL lists ordinary tables under this type, so the generic table list asks for it.
QString TMysqlDBDictionary::TableTypeName() const {
    return QStringLiteral("BASE TABLE");
}

QStringList TMysqlDBDictionary::GetSchemas() {
    QStringList schemas;
    ForEachRow(SchemasSql, {},
               [&](const TRowReader& row) { schemas.append(row.Value(QStringLiteral("SCHEMA_NAME"))); });
    return schemas;
}

// MySQL's schema is the database the connection names.
QString TMysqlDBDictionary::GetDefaultSchema() {
    return GetConnection()->Database;
}

// Each entry is "column=type", with the full column type in lower case.
TStringList TMysqlDBDictionary::GetDBFieldTypes(const QString& schema, const QString& table) {
    TLog::GetGlobalLogger()->Info(QStringLiteral("TMysqlDBDictionary.GetDBFieldTypes: ") + schema +
                                  QLatin1Char('.') + table);
    TStringList types;
    const TBinds binds = NameBinds(schema, table);
    ForEachRow(FieldTypesSql, binds, [&](const TRowReader& row) {
        types.Add(row.Value(QStringLiteral("COLUMN_NAME")) + QLatin1Char('=') +
                  row.Value(QStringLiteral("COLUMN_TYPE")).toLower());
    });
    return types;
}

std::unique_ptr<TTableInfo> TMysqlDBDictionary::GetTableInfo(const QString& schema, const QString& table) {
    TLog::GetGlobalLogger()->Info(QStringLiteral("TMysqlDBDictionary.GetTableInfo: ") + schema +
                                  QLatin1Char('.') + table);
    auto info = std::make_unique<TTableInfo>();
    info->SchemaName = schema;
    info->TableName = table;
    ReadColumns(schema, table, *info);
    ReadIndexRows(schema, table, *info);
    return info;
}

// Detected case-insensitively from the server's version text.
bool TMysqlDBDictionary::QuotesDefaultLiterals() const {
    return GetConnection()->ServerVersion().contains(QStringLiteral("mariadb"), Qt::CaseInsensitive);
}

void TMysqlDBDictionary::ReadColumns(const QString& schema, const QString& table, TTableInfo& info) {
    const bool quoted = QuotesDefaultLiterals();
    const TBinds binds = NameBinds(schema, table);
    ForEachRow(ColumnsSql, binds, [&](const TRowReader& row) {
        const QString name = row.Value(QStringLiteral("COLUMN_NAME"));
        const QString defaultValue = row.Value(QStringLiteral("COLUMN_DEFAULT"));
        info.FieldNames.Add(name);
        info.FieldTypes.SetValues(name, ColumnTypeText(row));
        info.FieldNotNull.SetValues(
            name, BoolToText(row.Value(QStringLiteral("IS_NULLABLE")) == QLatin1String("NO")));
        info.AutoIncrementFields.SetValues(
            name, BoolToText(row.Value(QStringLiteral("EXTRA"))
                                 .compare(QStringLiteral("auto_increment"), Qt::CaseInsensitive) == 0));
        // Defaults from other servers are kept as they are reported.
        info.DefaultValues.SetValues(name, quoted ? PlainDefault(defaultValue) : defaultValue);
    });
}

// STATISTICS gives one row per index column. Rows of the index named PRIMARY fill only the primary
// key. Every other row adds its column to its index and sets the kind from NON_UNIQUE: "0" means
// UNIQUE.
void TMysqlDBDictionary::ReadIndexRows(const QString& schema, const QString& table, TTableInfo& info) {
    const TBinds binds = NameBinds(schema, table);
    ForEachRow(IndexesSql, binds, [&](const TRowReader& row) {
        const QString index = row.Value(QStringLiteral("INDEX_NAME"));
        const QString column = row.Value(QStringLiteral("COLUMN_NAME"));
        if (index == QLatin1String("PRIMARY")) {
            info.PrimaryKeyFields.SetValues(column, BoolToText(true));
            return;
        }
        info.AddIndexField(index, column);
        info.IndexKinds.SetValues(index, row.Value(QStringLiteral("NON_UNIQUE")) == QLatin1String("0")
                                             ? QStringLiteral("UNIQUE")
                                             : QStringLiteral("NON_UNIQUE"));
    });
    // A table with no index besides its primary key skips the second statement.
    if (info.IndexKinds.IsEmpty()) {
        return;
    }
    // Full-text and spatial indexes are kept apart: other databases have no such index.
    ForEachRow(IndexTypesSql, binds, [&](const TRowReader& row) {
        // Overwrites UNIQUE or NON_UNIQUE with FULLTEXT or SPATIAL for the indexes this statement
        // returns.
        info.IndexKinds.SetValues(row.Value(QStringLiteral("INDEX_NAME")),
                                  row.Value(QStringLiteral("INDEX_TYPE")));
    });
}
