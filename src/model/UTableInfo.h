#pragma once

#include "core/UStringList.h"

#include <QHash>
#include <QString>

// A table as a database describes it: columns with dialect type texts, nullability, keys, defaults
// and indexes. Filled by dictionaries and the type mapping, read by the table creator.
// Flags are "-1"/"0" texts in the name=value lists (read leniently with TextToBool).
class TTableInfo {
public:
    QString SchemaName;
    QString TableName;
    TStringList FieldNames;          // column names in table order
    TStringList FieldTypes;          // column=dialect type text
    TStringList FieldNotNull;        // column=-1 when NOT NULL
    TStringList PrimaryKeyFields;    // column=-1 for every primary key column
    TStringList AutoIncrementFields; // column=-1 when auto-increment
    TStringList DefaultValues;       // column=default expression as reported
    TStringList IndexFields;         // index=columns joined by ","
    TStringList IndexKinds;          // index=UNIQUE or NON_UNIQUE

    bool IsNotNull(const QString& field) const;
    bool IsPrimaryKey(const QString& field) const;
    bool IsAutoIncrement(const QString& field) const;
    // Appends a column to an index's column list (joined by ",").
    void AddIndexField(const QString& indexName, const QString& field);
    // Gives columns new names wherever the table names them; columns not in names keep theirs.
    void RenameColumns(const QHash<QString, QString>& names);
};
