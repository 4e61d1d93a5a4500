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

void TTableInfo::AddIndexField(const QString& indexName, const QString& field) {
    const QString columns = IndexFields.Values(indexName);
    IndexFields.SetValues(indexName, columns.isEmpty() ? field : columns + QLatin1Char(',') + field);
}
