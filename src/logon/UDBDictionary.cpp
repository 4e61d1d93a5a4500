/*
 * Reads a database's dictionary through one connection: qualified names, simple statement texts,
 * column types, table details, indexes and unique key fields. TQueryRow and TMetaRow present query
 * rows and metadata rows through TRowReader, so the same callbacks can read either kind of row by
 * column name or index. SetConnection must run first, because nearly every method dereferences
 * FConnection or FHelper. GetTableInfo fills in columns, then indexes through ReadIndexes, then
 * ReadExtra, which does nothing here.
 */
#include "logon/UDBDictionary.h"

#include "core/ULog.h"
#include "core/UTextUtil.h"
#include "dac/UUniConnection.h"
#include "dac/UUniMetaData.h"
#include "dac/UUniQuery.h"
#include "model/UDBHelper.h"
#include "model/UTableInfo.h"

namespace {
// Reads the query's current record, so it is valid only while the query stands on that row.
// ForEachRow reuses one instance as the query advances.
class TQueryRow : public TDBDictionary::TRowReader {
public:
    explicit TQueryRow(TUniQuery& query) : FQuery(query) {}
    QString Value(const QString& column) const override { return FQuery.FieldByName(column)->AsString(); }
    QString Value(int column) const override { return FQuery.Fields(column)->AsString(); }

private:
    TUniQuery& FQuery;
};

// Holds a reference to the metadata rows and one row index. It is usable only inside the callback,
// before the metadata is closed.
class TMetaRow : public TDBDictionary::TRowReader {
public:
    TMetaRow(const TVirtualTable& rows, int row) : FRows(rows), FRow(row) {}
    QString Value(const QString& column) const override { return FRows.AsString(FRow, column); }
    QString Value(int column) const override { return FRows.Value(FRow, column).toString(); }

private:
    const TVirtualTable& FRows;
    int FRow;
};

// Type text from the metadata columns of one column row.
QString MetaTypeText(const TDBDictionary::TRowReader& row, const QStringList& sizedTypes, bool maxLength) {
    const QString type = row.Value(QStringLiteral("DATA_TYPE")).toLower();
    if (type == QLatin1String("decimal") || type == QLatin1String("numeric")) {
        return type + QLatin1Char('(') + row.Value(QStringLiteral("DATA_PRECISION")) + QLatin1Char(',') +
               row.Value(QStringLiteral("DATA_SCALE")) + QLatin1Char(')');
    }
    if (!sizedTypes.contains(type)) {
        return type;
    }
    QString length = row.Value(QStringLiteral("DATA_LENGTH"));
    if (maxLength && length == QLatin1String("-1")) {
        length = QStringLiteral("MAX");
    }
    return type + QLatin1Char('(') + length + QLatin1Char(')');
}
} // namespace

TDBDictionary::TDBDictionary() = default;
TDBDictionary::~TDBDictionary() = default;

void TDBDictionary::SetConnection(TUniConnection* connection) {
    FConnection = connection;
    // The helper is chosen by the provider name, and connection must not be null because it is
    // dereferenced.
    FHelper = TDBHelper::Create(connection->ProviderName);
}

QString TDBDictionary::GetProviderName() const {
    return FConnection->ProviderName;
}

QString TDBDictionary::GetDatabaseName() const {
    return FConnection->Database;
}

bool TDBDictionary::IsFileDatabase() const {
    // The name is lowercased, so the comparison ignores case.
    const QString provider = GetProviderName().toLower();
    return provider == QLatin1String("access") || provider == QLatin1String("sqlite") ||
           provider == QLatin1String("dbf");
}

bool TDBDictionary::IsSimpleSelect(const QString& sql) const {
    return FHelper->IsSimpleSelect(FConnection, sql);
}

QString TDBDictionary::GetQualifiedName(const QString& schema, const QString& table) const {
    return FHelper->GetQualifiedName(schema, table);
}

QString TDBDictionary::GetSelectAllSql(const QString& schema, const QString& table) const {
    return QStringLiteral("select * from ") + GetQualifiedName(schema, table);
}

QString TDBDictionary::GetCountSql(const QString& schema, const QString& table) const {
    return QStringLiteral("select count(1) from ") + GetQualifiedName(schema, table);
}

QString TDBDictionary::GetDropTableSql(const QString& schema, const QString& table) const {
    return QStringLiteral("drop table ") + GetQualifiedName(schema, table);
}

QPair<QString, QString> TDBDictionary::StoredNames(const QString& schema, const QString& table) {
    // The schema is replaced by its single part only when splitting gives exactly one; otherwise
    // its text is kept as given.
    QString owner = schema;
    const QStringList schemaParts = FHelper->SplitQuotedName(schema.trimmed());
    if (schemaParts.size() == 1) {
        owner = schemaParts.first();
    }
    const QStringList tableParts = FHelper->SplitQuotedName(table.trimmed());
    // A table that is really named so is meant, not the table its text names when read as quoted
    // (asked only where the dialect allows such a name at all).
    if (tableParts.isEmpty() || tableParts.size() > 2 ||
        (FHelper->CanQuoteName(table) && HasTableNamed(owner, table))) {
        return {owner, table};
    }
    // Two parts in the table text override the schema: a split of {"s","t"} gives {"s","t"}. One
    // part is paired with owner.
    if (tableParts.size() == 2) {
        return {tableParts.first(), tableParts.last()};
    }
    return {owner, tableParts.first()};
}

bool TDBDictionary::HasTableNamed(const QString& schema, const QString& name) {
    try {
        // The name lookup uses exact case. A failed lookup counts as "no such table", so
        // StoredNames falls back to the split parts.
        return GetTableNames(schema).contains(name) || GetViewNames(schema).contains(name);
    } catch (const std::exception&) {
        return false;
    }
}

QString TDBDictionary::NormalizeName(const QString& name) const {
    return name;
}

void TDBDictionary::ForEachRow(const QString& sql, const TBinds& binds,
                               const std::function<void(const TRowReader&)>& onRow) const {
    // The query is forward-only and each bind is set as a string by parameter name. Rows go to
    // onRow one by one before the query is closed.
    TUniQuery query;
    query.Connection = FConnection;
    query.UniDirectional = true;
    query.SetSQL(sql);
    for (const auto& bind : binds) {
        query.ParamByName(bind.first)->SetAsString(bind.second);
    }
    query.Open();
    const TQueryRow row(query);
    for (; !query.Eof(); query.Next()) {
        onRow(row);
    }
    query.Close();
}

void TDBDictionary::ForEachMetaRow(const QString& kind, const TStringList& restrictions,
                                   const std::function<void(const TRowReader&)>& onRow) const {
    TUniMetaData meta;
    meta.Connection = FConnection;
    meta.MetaDataKind = kind;
    meta.Restrictions = restrictions;
    meta.Open();
    for (int i = 0; i < meta.Rows().RecordCount(); ++i) {
        onRow(TMetaRow(meta.Rows(), i));
    }
    meta.Close();
}

TStringList TDBDictionary::TableRestrictions(const QString& schema, const QString& table) const {
    TStringList restrictions;
    // Both names pass through NormalizeName, which returns them unchanged here.
    restrictions.SetValues(QStringLiteral("TABLE_SCHEMA"), NormalizeName(schema));
    restrictions.SetValues(QStringLiteral("TABLE_NAME"), NormalizeName(table));
    return restrictions;
}

void TDBDictionary::ReadIndexes(const QString& schema, const QString& table, TTableInfo& info) {
    const TStringList restrictions = TableRestrictions(schema, table);
    // Two passes: "Indexes" gives each index name its UNIQUE or NON_UNIQUE kind, and
    // "IndexColumns" then adds each column to its index.
    ForEachMetaRow(QStringLiteral("Indexes"), restrictions, [&](const TRowReader& row) {
        const bool unique = TextToBool(row.Value(QStringLiteral("UNIQUE")));
        info.IndexKinds.SetValues(row.Value(QStringLiteral("INDEX_NAME")),
                                  unique ? QStringLiteral("UNIQUE") : QStringLiteral("NON_UNIQUE"));
    });
    ForEachMetaRow(QStringLiteral("IndexColumns"), restrictions, [&](const TRowReader& row) {
        info.AddIndexField(row.Value(QStringLiteral("INDEX_NAME")), row.Value(QStringLiteral("COLUMN_NAME")));
    });
}

void TDBDictionary::ReadExtra(const QString&, const QString&, TTableInfo&) {}

TStringList TDBDictionary::GetDBFieldTypes(const QString& schema, const QString& table) {
    TLog::GetGlobalLogger()->Info(QStringLiteral("TDBDictionary.GetDBFieldTypes: ") + schema +
                                  QLatin1Char('.') + table);
    // This list lacks varchar2 and nvarchar2, and maxLength is false here, so a length of "-1"
    // stays "-1" rather than becoming MAX.
    static const QStringList sized = {QStringLiteral("varchar"),    QStringLiteral("nvarchar"),
                                      QStringLiteral("char"),       QStringLiteral("nchar"),
                                      QStringLiteral("vargraphic"), QStringLiteral("varbinary")};
    TStringList types;
    ForEachMetaRow(QStringLiteral("Columns"), TableRestrictions(schema, table), [&](const TRowReader& row) {
        types.Add(row.Value(QStringLiteral("COLUMN_NAME")) + QLatin1Char('=') +
                  MetaTypeText(row, sized, false));
    });
    return types;
}

std::unique_ptr<TTableInfo> TDBDictionary::GetTableInfo(const QString& schema, const QString& table) {
    TLog::GetGlobalLogger()->Info(QStringLiteral("TDBDictionary.GetTableInfo: ") + schema + QLatin1Char('.') +
                                  table);
    static const QStringList sized = {QStringLiteral("varchar"),    QStringLiteral("nvarchar"),
                                      QStringLiteral("varchar2"),   QStringLiteral("nvarchar2"),
                                      QStringLiteral("vargraphic"), QStringLiteral("varbinary"),
                                      QStringLiteral("char"),       QStringLiteral("nchar")};
    auto info = std::make_unique<TTableInfo>();
    info->SchemaName = schema;
    info->TableName = table;
    ForEachMetaRow(QStringLiteral("Columns"), TableRestrictions(schema, table), [&](const TRowReader& row) {
        const QString name = row.Value(QStringLiteral("COLUMN_NAME"));
        info->FieldNames.Add(name);
        info->FieldTypes.SetValues(name, MetaTypeText(row, sized, true));
        // A column is marked NOT NULL only when its NULLABLE text is exactly "0".
        info->FieldNotNull.SetValues(name,
                                     BoolToText(row.Value(QStringLiteral("NULLABLE")) == QLatin1String("0")));
        info->DefaultValues.SetValues(name, row.Value(QStringLiteral("DEFAULT_VALUE")));
    });
    ReadIndexes(schema, table, *info);
    ReadExtra(schema, table, *info);
    return info;
}

QStringList TDBDictionary::GetUniqueKeyFields(const QString& schema, const QString& table) {
    TTableInfo info;
    ReadIndexes(schema, table, info);
    QStringList fields;
    // Only unique indexes with one column are kept. A unique index on (ID) yields "ID", while an
    // index whose column text holds a comma, such as one on A and B, is skipped, as is one with no
    // columns.
    for (int i = 0; i < info.IndexKinds.Count(); ++i) {
        if (info.IndexKinds.ValueFromIndex(i) != QLatin1String("UNIQUE")) {
            continue;
        }
        const QString columns = info.IndexFields.Values(info.IndexKinds.Names(i));
        if (!columns.isEmpty() && !columns.contains(QLatin1Char(','))) {
            fields.append(columns);
        }
    }
    return fields;
}

QStringList TDBDictionary::GetFieldNames(const QString& schema, const QString& table) const {
    // "where 1=0" returns no rows, so only the field list is read. FetchRows 1 and no record count
    // keep the query cheap.
    const QString sql = GetSelectAllSql(schema, table) + QStringLiteral(" where 1=0");
    TLog::GetGlobalLogger()->Info(QStringLiteral("TDBDictionary.GetFieldNames: ") + sql);
    QStringList names;
    // A std::exception thrown at any step returns whatever names were read so far.
    try {
        TUniQuery query;
        query.Connection = FConnection;
        query.UniDirectional = true;
        query.FetchRows = 1;
        query.Options.QueryRecCount = false;
        query.SetSQL(sql);
        query.Open();
        for (int i = 0; i < query.FieldCount(); ++i) {
            names.append(query.Fields(i)->FieldName());
        }
        query.Close();
    } catch (const std::exception&) {
        // The caller shows what could be read; a missing table simply has no names.
    }
    return names;
}
