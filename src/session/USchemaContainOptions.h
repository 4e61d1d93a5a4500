#pragma once
// A destination schema receiving a set of tables, and the load type every item uses.

#include "session/UDestBatchDBOptions.h"
#include "session/UDestSchemaOptions.h"
#include "session/UDestSetContainOptions.h"

#include <QStringList>

class TDBObjectFactory;

class TSchemaContainOptions : public TDestSetContainOptions {
    PD_CLASS(TSchemaContainOptions)
public:
    // Reads through the application's destination factory until told otherwise.
    TSchemaContainOptions();

    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    // Schema, table (item name with "\" and "/" made "_"), batch load type, no fields; then Refresh.
    void ConfigItem(TDestOptions& destOptions, const QString& itemName) override;
    // The schema, or the destination connection's database name when none is set.
    QString GetSetDescription() const override;
    // Re-reads the schema's tables through the destination factory's dictionary.
    void Refresh() override;

    // Borrowed.
    void SetFactory(TDBObjectFactory* factory) { FFactory = factory; }

    // True when the schema's table list holds the name (case-insensitive).
    bool HasTable(const QString& name) const;
    // The table an item writes to: the item name with every "\" and "/" replaced by "_".
    static QString DestTableName(const QString& itemName);

    TDestSchemaOptions Schema;
    TDestBatchDBOptions Batch;
    // Tables of the destination schema, as last read.
    QStringList Tables;

private:
    TDBObjectFactory* FFactory = nullptr;
};
