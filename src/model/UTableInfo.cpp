/*
 * Flag lookups hand each name=value list's value text for the column to TextToBool. Index columns
 * are kept as one comma-joined text per index: AddIndexField grows that text and RenameColumns
 * rewrites it column by column.
 */
#include "model/UTableInfo.h"

#include "core/UTextUtil.h"

bool TTableInfo::IsNotNull(const QString& field) const {
    return TextToBool(FieldNotNull.Values(field));
}

bool TTableInfo::IsPrimaryKey(const QString& field) const {
    return TextToBool(PrimaryKeyFields.Values(field));
}

bool TTableInfo::IsAutoIncrement(const QString& field) const {
    return TextToBool(AutoIncrementFields.Values(field));
}

// Example: adding ID then NAME to index PK_T gives PK_T=ID, then PK_T=ID,NAME.
void TTableInfo::AddIndexField(const QString& indexName, const QString& field) {
    const QString columns = IndexFields.Values(indexName);
    IndexFields.SetValues(indexName, columns.isEmpty() ? field : columns + QLatin1Char(',') + field);
}

namespace {
// Only the name part of each name=value entry changes and the value is kept; lookup in names is
// case-sensitive, and names absent from it stay as they are.
void RenameKeys(TStringList& list, const QHash<QString, QString>& names) {
    for (int i = 0; i < list.Count(); ++i) {
        const QString name = list.Names(i);
        const auto renamed = names.constFind(name);
        if (renamed != names.cend()) {
            list.SetStrings(i, *renamed + QLatin1Char('=') + list.ValueFromIndex(i));
        }
    }
}
} // namespace

// FieldNames is renamed in place first, then every column-keyed list, then each column inside the
// index values. IndexKinds is keyed by index name, so it is not touched.
void TTableInfo::RenameColumns(const QHash<QString, QString>& names) {
    for (int i = 0; i < FieldNames.Count(); ++i) {
        FieldNames.SetStrings(i, names.value(FieldNames[i], FieldNames[i]));
    }
    for (TStringList* list :
         {&FieldTypes, &FieldNotNull, &PrimaryKeyFields, &AutoIncrementFields, &DefaultValues}) {
        RenameKeys(*list, names);
    }
    for (int i = 0; i < IndexFields.Count(); ++i) {
        // Each index value is split on ',' and rejoined, so the order and count of its columns are
        // kept.
        QStringList columns = IndexFields.ValueFromIndex(i).split(QLatin1Char(','));
        for (QString& column : columns) {
            column = names.value(column, column);
        }
        IndexFields.SetStrings(i, IndexFields.Names(i) + QLatin1Char('=') + columns.join(QLatin1Char(',')));
    }
}
