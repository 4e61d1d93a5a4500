/*
 * Keeps the schema and the show-views flag of a table source, and Items, the schema's tables and
 * optionally its views, read through a borrowed dictionary. Setting the dictionary picks a schema
 * and then refreshes Items, and loading a file restores the schema and flag and then refreshes
 * too. Until the dictionary's connection is open, Refresh changes nothing, so Items keeps whatever
 * it held before.
 */
#include "session/USourceSchemaOptions.h"

#include "core/UMyIniFile.h"
#include "dac/UUniConnection.h"
#include "logon/UDBDictionary.h"
#include "logon/UDBGlobalStore.h"
#include "logon/UDBObjectFactory.h"

TSourceSchemaOptions::TSourceSchemaOptions() {
    // Before a logon there may be no source factory; then the dictionary is null and nothing is
    // read.
    const TDBObjectFactory* factory = DBGlobalStore::SourceDBObjectFactory();
    SetDictionary(factory != nullptr ? factory->GetDictionary() : nullptr);
}

void TSourceSchemaOptions::SetDictionary(TDBDictionary* dictionary) {
    FDictionary = dictionary;
    if (dictionary == nullptr) {
        return;
    }
    // An empty chosen schema falls back to the schema the connection reports as its default.
    Schema = dictionary->CurrentSchema.isEmpty() ? dictionary->GetDefaultSchema() : dictionary->CurrentSchema;
    Refresh();
}

void TSourceSchemaOptions::Refresh() {
    // Options may be made before the logon (a new session in the front end): nothing to read yet.
    if (FDictionary == nullptr || FDictionary->GetConnection() == nullptr ||
        !FDictionary->GetConnection()->Connected()) {
        return;
    }
    // Items is replaced, not merged: the tables first, then the views appended after them.
    Items = FDictionary->GetTableNames(Schema);
    if (ShowViews) {
        Items += FDictionary->GetViewNames(Schema);
    }
}

QString TSourceSchemaOptions::SchemaOrDatabase() const {
    // An empty schema is returned as it is when there is no dictionary or connection to ask.
    if (!Schema.isEmpty() || FDictionary == nullptr || FDictionary->GetConnection() == nullptr) {
        return Schema;
    }
    return FDictionary->GetDatabaseName();
}

void TSourceSchemaOptions::SaveToFile(const QString& fileName, const QString& section) {
    TMyIniFile ini(ExpandFileName(fileName));
    ini.BeginUpdate();
    ini.WriteString(section, QStringLiteral("SourceSchema"), Schema);
    WriteFileBool(ini, section, QStringLiteral("ShowViews"), ShowViews);
    ini.EndUpdate();
}

void TSourceSchemaOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini = OpenForRead(fileName);
    const QString schema =
        ReadFirstNonEmpty(ini, section, {QStringLiteral("SourceSchema"), QStringLiteral("Schema")});
    // A file without a schema keeps the default the connection gave.
    if (!schema.isEmpty()) {
        Schema = schema;
    }
    // A missing key reads as false, which hides the views.
    ShowViews = ReadFileBool(ini, section, QStringLiteral("ShowViews"), false);
    // Re-reads Items for the loaded schema and flag, if a connection is open.
    Refresh();
}

bool TSourceSchemaOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TSourceSchemaOptions*>(&other);
    return o != nullptr && o->Schema == Schema && o->ShowViews == ShowViews;
}
