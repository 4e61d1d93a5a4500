#pragma once

#include "core/UStringList.h"

#include <QHash>

// Column types for data-access field kinds, for query and file sources that have no dialect types.
class TFieldKindTypeMap {
public:
    TFieldKindTypeMap();

    void SetDBType(const QString& name);
    // fieldTypeName is a data-access type name such as "ftString"; empty when no table is selected.
    QString GetFieldType(const QString& fieldTypeName) const;

    // "ftWideString" gives "widestring".
    static QString FieldKindWord(const QString& fieldTypeName);
    // The "DefaultFieldType" of section "DBImport" in config.ini; empty when not set.
    static QString DefaultFieldTypeSetting();

private:
    QHash<QString, TStringList> FTables; // by type key
    const TStringList* FTable = nullptr;
};
