#pragma once

#include "core/UStringList.h"
#include "model/UFieldKindTypeMap.h"

#include <QStringList>

// Column list for a table made from a query or file source: field kinds mapped to column types of
// the target database, or plain column names when no kinds are known; plus the proposed names.
class TTableCreateHelper {
public:
    // fieldKinds: name=ftXxx per column. Fills the mapped field list (name=column type).
    void MapFieldKinds(const TStringList& fieldKinds, const QString& targetType);

    const TStringList& GetFieldTypes() const { return FFieldTypes; }
    void SetFieldTypes(const TStringList& fieldTypes) { FFieldTypes = fieldTypes; }
    const QStringList& GetFieldNames() const { return FFieldNames; }
    void SetFieldNames(const QStringList& names) { FFieldNames = names; }

    QString SchemaName;
    QString TableName;

private:
    TFieldKindTypeMap FKindMap;
    TStringList FFieldTypes;
    QStringList FFieldNames;
};
