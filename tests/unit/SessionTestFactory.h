/*
 * Declares the five option classes and the factory that hands them out. Tests set the public
 * fields directly, while the embedded session-layer option objects do the key storage. Data enters
 * only through injected pointers: the table source returns whichever reader is mapped to its
 * current table name, and the table destination passes its Writer on when prepared. The two set
 * classes drive the single ones: the schema choice configures a table source for each chosen item,
 * and the schema container configures a table destination for each item.
 */
#pragma once
// A session object factory for tests without a database: the product's file kinds, with the role
// tables pointing at small option classes that persist the same keys as the database-bound ones
// (schema, table, query, chosen tables, load type) but never touch a connection.

#include "session/UDestOptions.h"
#include "session/UDestSetContainOptions.h"
#include "session/USourceOptions.h"
#include "session/USourceSetChoiceOptions.h"
#include "session/UVeltrixSessionObjectFactory.h"

#include "session/UDestBatchDBOptions.h"
#include "session/UDestSchemaOptions.h"
#include "session/UDestTableOptions.h"
#include "session/USourceItemsOptions.h"
#include "session/USourceQueryOptions.h"
#include "session/USourceTableOptions.h"

#include <QHash>
#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Single-table source. CreateDataReader looks Table.Table up in Readers, and QHash::value gives
// nullptr for a table with no entry. PrepareConvert does nothing.
class TTestTableSourceOptions : public TSourceOptions {
    PD_CLASS(TTestTableSourceOptions)
public:
    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    QString GetFullDescription() const override;
    // The item "<config error>" fails as a missing table would.
    void SetItem(const QString& schema, const QString& itemName) override;
    void PrepareConvert() override {}
    TDataReader* CreateDataReader() override { return Readers.value(Table.Table); }

    // Set by SetItem and loaded from SourceSchema or Schema. It is kept apart from the Table
    // options and prefixed to the table in the description.
    QString Schema;
    TSourceTableOptions Table;
    // Readers handed out per table (borrowed).
    QHash<QString, TDataReader*> Readers;
};

// Query source. Its description is the SQL text itself, and CreateDataReader always returns null.
class TTestQuerySourceOptions : public TSourceOptions {
    PD_CLASS(TTestQuerySourceOptions)
public:
    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    QString GetFullDescription() const override { return Query.Sql; }
    void PrepareConvert() override {}
    TDataReader* CreateDataReader() override { return nullptr; }

    TSourceQueryOptions Query;
};

// Source set whose items are the strings in Items.Items. GetItemName uses at(), so an index must
// lie from 0 to GetItemCount()-1. The set description is just the schema.
class TTestSchemaChoiceOptions : public TSourceSetChoiceOptions {
    PD_CLASS(TTestSchemaChoiceOptions)
public:
    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    int GetItemCount() const override { return static_cast<int>(Items.Items.size()); }
    QString GetItemName(int index) const override { return Items.Items.at(index); }
    void ConfigSourceOptions(TSourceOptions& sourceOptions, int index) override;
    QString GetSetDescription() const override { return Schema; }

    QString Schema;
    TSourceItemsOptions Items;
};

// Table destination. HasData is false only for the load type "struct only" in any letter case,
// such as "Struct Only". Every other value, including an empty one, counts as having data.
class TTestTableDestOptions : public TDestOptions {
    PD_CLASS(TTestTableDestOptions)
public:
    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    QString GetFullDescription() const override;
    QString GetShortName() const override { return Table.Table.trimmed(); }
    bool HasData() const override { return Table.LoadType.toLower() != QLatin1String("struct only"); }
    // Each call raises Prepared. Writer is handed to SetDataWriter as it stands, which is null
    // unless a test assigned one.
    void PrepareConvert() override {
        ++Prepared;
        SetDataWriter(Writer);
    }

    TDestSchemaOptions Schema;
    TDestTableOptions Table;
    TDataWriter* Writer = nullptr; // borrowed
    // Number of PrepareConvert calls made on this object since it was constructed.
    int Prepared = 0;
};

// Destination set. ConfigItem casts its argument to TTestTableDestOptions, so it can only
// configure that class.
class TTestSchemaContainOptions : public TDestSetContainOptions {
    PD_CLASS(TTestSchemaContainOptions)
public:
    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    void ConfigItem(TDestOptions& destOptions, const QString& itemName) override;
    QString GetSetDescription() const override { return Schema.Schema; }

    TDestSchemaOptions Schema;
    TDestBatchDBOptions Batch;
};

// Constructing one makes sure the test classes are registered by name. RegisterTypeClasses
// supplies the role-and-kind table that points at them.
class TTestSessionObjectFactory : public TVeltrixSessionObjectFactory {
    PD_CLASS(TTestSessionObjectFactory)
public:
    // Registers the test classes once.
    TTestSessionObjectFactory();

protected:
    void RegisterTypeClasses() override;
};
