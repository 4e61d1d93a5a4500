/*
 * Implements saving, loading, comparing and describing for five option classes that need no
 * database, and the factory setup that registers them by name and maps each role and kind to one
 * of them. The table source and the schema choice write their schema under the key SourceSchema,
 * read it back with Schema as the alternate key, and then let their embedded option objects store
 * their own keys in the same section. Each SameAs first does a dynamic_cast to its own class, so
 * an object of any other class never compares equal. The destination set configures each chosen
 * item by filling a TTestTableDestOptions with its schema, the item name and the batch load type.
 */
#include "SessionTestFactory.h"

#include "core/UException.h"
#include "core/UMyIniFile.h"
#include "core/URttiUtil.h"

// Three writers share one section: the base fields first, then SourceSchema, then the Table
// options.
void TTestTableSourceOptions::SaveToFile(const QString& fileName, const QString& section) {
    TSourceOptions::SaveToFile(fileName, section);
    TMyIniFile ini(fileName);
    ini.WriteString(section, QStringLiteral("SourceSchema"), Schema);
    Table.SaveToFile(fileName, section);
}

// Loading follows the same order as saving. The schema comes from SourceSchema or from Schema, so
// a section written under either key loads.
void TTestTableSourceOptions::LoadFromFile(const QString& fileName, const QString& section) {
    TSourceOptions::LoadFromFile(fileName, section);
    const TMyIniFile ini = OpenForRead(fileName);
    Schema = ReadFirstNonEmpty(ini, section, {QStringLiteral("SourceSchema"), QStringLiteral("Schema")});
    Table.LoadFromFile(fileName, section);
}

// dynamic_cast gives null for any other class, and the && chain stops before o is dereferenced.
// After that, the base fields, the schema and the table options must all match.
bool TTestTableSourceOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TTestTableSourceOptions*>(&other);
    return o != nullptr && TSourceOptions::SameAs(other) && o->Schema == Schema && Table.SameAs(o->Table);
}

// Schema SCOTT and table EMP give "DB: test, Table: SCOTT.EMP". An empty schema drops the dot as
// well, giving "DB: test, Table: EMP".
QString TTestTableSourceOptions::GetFullDescription() const {
    return QStringLiteral("DB: test, Table: ") + (Schema.isEmpty() ? QString() : Schema + QLatin1Char('.')) +
           Table.Table;
}

void TTestTableSourceOptions::SetItem(const QString& schema, const QString& itemName) {
    // The check comes before the base call and the assignments, so a failing item leaves the base
    // state, Schema and Table as they were.
    if (itemName == QLatin1String("<config error>")) {
        throw Exception(QStringLiteral("Table not found: ") + itemName);
    }
    TSourceOptions::SetItem(schema, itemName);
    Schema = schema;
    Table.Table = itemName;
}

// A query source has no schema key: only the base fields and the query options are written.
void TTestQuerySourceOptions::SaveToFile(const QString& fileName, const QString& section) {
    TSourceOptions::SaveToFile(fileName, section);
    Query.SaveToFile(fileName, section);
}

void TTestQuerySourceOptions::LoadFromFile(const QString& fileName, const QString& section) {
    TSourceOptions::LoadFromFile(fileName, section);
    Query.LoadFromFile(fileName, section);
}

bool TTestQuerySourceOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TTestQuerySourceOptions*>(&other);
    return o != nullptr && TSourceOptions::SameAs(other) && Query.SameAs(o->Query);
}

// Unlike the single-table source, this does not call the base SaveToFile. The section holds only
// SourceSchema and the item list.
void TTestSchemaChoiceOptions::SaveToFile(const QString& fileName, const QString& section) {
    TMyIniFile ini(fileName);
    ini.WriteString(section, QStringLiteral("SourceSchema"), Schema);
    Items.SaveToFile(fileName, section);
}

// Loading reads the same two parts, and also accepts Schema as an alternate key for the schema.
void TTestSchemaChoiceOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini = OpenForRead(fileName);
    Schema = ReadFirstNonEmpty(ini, section, {QStringLiteral("SourceSchema"), QStringLiteral("Schema")});
    Items.LoadFromFile(fileName, section);
}

// There is no base comparison here: only the schema and the item list decide equality.
bool TTestSchemaChoiceOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TTestSchemaChoiceOptions*>(&other);
    return o != nullptr && o->Schema == Schema && Items.SameAs(o->Items);
}

// Every item gets this set's schema. The index must be inside Items.Items because GetItemName uses
// at(). With a TTestTableSourceOptions, the item "<config error>" makes SetItem throw.
void TTestSchemaChoiceOptions::ConfigSourceOptions(TSourceOptions& sourceOptions, int index) {
    sourceOptions.SetItem(Schema, GetItemName(index));
}

// Only the Schema and Table option objects are written. SameAs still compares the TDestOptions
// base fields as well.
void TTestTableDestOptions::SaveToFile(const QString& fileName, const QString& section) {
    Schema.SaveToFile(fileName, section);
    Table.SaveToFile(fileName, section);
}

void TTestTableDestOptions::LoadFromFile(const QString& fileName, const QString& section) {
    Schema.LoadFromFile(fileName, section);
    Table.LoadFromFile(fileName, section);
}

bool TTestTableDestOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TTestTableDestOptions*>(&other);
    return o != nullptr && TDestOptions::SameAs(other) && Schema.SameAs(o->Schema) && Table.SameAs(o->Table);
}

// An unset table gives an empty description. Otherwise the format matches the source: schema HR
// and table JOBS give "DB: test, Table: HR.JOBS".
QString TTestTableDestOptions::GetFullDescription() const {
    if (Table.Table.isEmpty()) {
        return {};
    }
    return QStringLiteral("DB: test, Table: ") +
           (Schema.Schema.isEmpty() ? QString() : Schema.Schema + QLatin1Char('.')) + Table.Table;
}

// Batch holds the LoadType that ConfigItem copies onto each item's destination.
void TTestSchemaContainOptions::SaveToFile(const QString& fileName, const QString& section) {
    Schema.SaveToFile(fileName, section);
    Batch.SaveToFile(fileName, section);
}

void TTestSchemaContainOptions::LoadFromFile(const QString& fileName, const QString& section) {
    Schema.LoadFromFile(fileName, section);
    Batch.LoadFromFile(fileName, section);
}

bool TTestSchemaContainOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TTestSchemaContainOptions*>(&other);
    return o != nullptr && Schema.SameAs(o->Schema) && Batch.SameAs(o->Batch);
}

// A dynamic_cast on a reference throws std::bad_cast if destOptions is of another class. The name
// is copied first because QString::replace works in place. For example, the item "dir\sub/file"
// becomes the table "dir_sub_file". ClearFields is called last, after the schema, table and load
// type are set.
void TTestSchemaContainOptions::ConfigItem(TDestOptions& destOptions, const QString& itemName) {
    auto& dest = dynamic_cast<TTestTableDestOptions&>(destOptions);
    dest.Schema.Schema = Schema.Schema;
    QString name = itemName;
    dest.Table.Table =
        name.replace(QLatin1Char('\\'), QLatin1Char('_')).replace(QLatin1Char('/'), QLatin1Char('_'));
    dest.Table.LoadType = Batch.LoadType;
    dest.ClearFields();
}

// A function-local static is initialized once per process. However many factories are constructed,
// the Register calls therefore run only on the first construction.
TTestSessionObjectFactory::TTestSessionObjectFactory() {
    static const bool registered = [] {
        TRttiUtil::Register<TTestTableSourceOptions>(
            QStringLiteral("UTestTableSourceOptions.TTestTableSourceOptions"));
        TRttiUtil::Register<TTestQuerySourceOptions>(
            QStringLiteral("UTestQuerySourceOptions.TTestQuerySourceOptions"));
        TRttiUtil::Register<TTestSchemaChoiceOptions>(
            QStringLiteral("UTestSchemaChoiceOptions.TTestSchemaChoiceOptions"));
        TRttiUtil::Register<TTestTableDestOptions>(
            QStringLiteral("UTestTableDestOptions.TTestTableDestOptions"));
        TRttiUtil::Register<TTestSchemaContainOptions>(
            QStringLiteral("UTestSchemaContainOptions.TTestSchemaContainOptions"));
        return true;
    }();
    (void)registered;
}

// Each entry is a role, a kind and a class name: a single source of kind Query maps to
// TestQuerySourceOptions. The set roles, source choice and destination container, are given only
// the Table kind.
void TTestSessionObjectFactory::RegisterTypeClasses() {
    AddSourceTypeClass(QStringLiteral("SourceOptions"), QStringLiteral("Table"),
                       QStringLiteral("TestTableSourceOptions"));
    AddSourceTypeClass(QStringLiteral("SourceOptions"), QStringLiteral("Query"),
                       QStringLiteral("TestQuerySourceOptions"));
    AddSourceTypeClass(QStringLiteral("SourceSetChoiceOptions"), QStringLiteral("Table"),
                       QStringLiteral("TestSchemaChoiceOptions"));
    AddDestTypeClass(QStringLiteral("DestOptions"), QStringLiteral("Table"),
                     QStringLiteral("TestTableDestOptions"));
    AddDestTypeClass(QStringLiteral("DestSetContainOptions"), QStringLiteral("Table"),
                     QStringLiteral("TestSchemaContainOptions"));
}
