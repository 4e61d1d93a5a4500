#pragma once
// The source schema of a table source or a chosen set of tables, and whether views are offered
// beside the tables. A new object starts from the source dictionary's schema and reads the schema's
// items; loading a file reads them again.

#include "core/UDataConvertModel.h"

#include <QStringList>

class TDBDictionary;

class TSourceSchemaOptions : public TDataConvertModel {
    PD_CLASS(TSourceSchemaOptions)
public:
    // Reads through the application's source dictionary until told otherwise.
    TSourceSchemaOptions();

    void SaveToFile(const QString& fileName, const QString& section) override;
    // SourceSchema, or the older key "Schema" when it is missing or empty; then Refresh.
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    // Re-reads Items while the dictionary's connection is open.
    void Refresh() override;

    // Borrowed. The schema becomes the dictionary's chosen schema, else the schema the connection
    // is in; then Refresh.
    void SetDictionary(TDBDictionary* dictionary);
    TDBDictionary* Dictionary() const { return FDictionary; }
    // The schema, or the connection's database name when none is set.
    QString SchemaOrDatabase() const;

    QString Schema;
    bool ShowViews = false;
    // Tables of the schema, then its views when ShowViews is on (not persisted).
    QStringList Items;

private:
    TDBDictionary* FDictionary = nullptr;
};
