#pragma once
// The source schema of a table source or a chosen set of tables, and whether views are offered
// beside the tables.

#include "session/UDataConvertModel.h"

#include <QStringList>

class TSourceSchemaOptions : public TDataConvertModel {
    PD_CLASS(TSourceSchemaOptions)
public:
    void SaveToFile(const QString& fileName, const QString& section) override;
    // SourceSchema, or the older key "Schema" when it is missing or empty.
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;

    QString Schema;
    bool ShowViews = false;
    // Tables of the schema, then its views when ShowViews is on (not persisted).
    QStringList Items;
};
