#pragma once
// The destination schema of a destination table or set.

#include "core/UDataConvertModel.h"

class TDestSchemaOptions : public TDataConvertModel {
    PD_CLASS(TDestSchemaOptions)
public:
    void SaveToFile(const QString& fileName, const QString& section) override;
    // DestSchema, or the older key "Schema" when it is missing or empty.
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;

    QString Schema;
};
