/*
 * Describes a destination schema that receives a set of tables, and copies it into each item's
 * table destination options. Saving and loading pass one file and section to the schema part, then
 * the batch part. Refresh fills Tables through the factory's dictionary, and HasTable then looks
 * names up in that cached list.
 */
#include "session/USchemaContainOptions.h"

#include "dac/UUniConnection.h"
#include "logon/UDBGlobalStore.h"
#include "logon/UDBObjectFactory.h"
#include "session/UTableDestOptions.h"

// The factory comes from the global store. SetFactory can replace it, and a null factory makes
// Refresh and the database-name fallback do nothing.
TSchemaContainOptions::TSchemaContainOptions() : FFactory(DBGlobalStore::DestDBObjectFactory()) {}

void TSchemaContainOptions::SaveToFile(const QString& fileName, const QString& section) {
    Schema.SaveToFile(fileName, section);
    Batch.SaveToFile(fileName, section);
}

void TSchemaContainOptions::LoadFromFile(const QString& fileName, const QString& section) {
    Schema.LoadFromFile(fileName, section);
    Batch.LoadFromFile(fileName, section);
}

bool TSchemaContainOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TSchemaContainOptions*>(&other);
    return o != nullptr && Schema.SameAs(o->Schema) && Batch.SameAs(o->Batch);
}

void TSchemaContainOptions::ConfigItem(TDestOptions& destOptions, const QString& itemName) {
    // The cast is on a reference, so options of any other type raise std::bad_cast instead of
    // returning null.
    auto& dest = dynamic_cast<TTableDestOptions&>(destOptions);
    const QString name = DestTableName(itemName);
    dest.Schema.Schema = Schema.Schema;
    dest.Table.Schema = Schema.Schema;
    dest.Table.Table = name;
    dest.Table.LoadType = Batch.LoadType;
    dest.Table.SqlFile = Batch.SqlFile;
    dest.Table.SqlFileEncoding = Batch.SqlFileEncoding;
    dest.Table.SqlFileStopOnError = Batch.SqlFileStopOnError;
    // Fields are cleared before Refresh, so the destination reloads its columns for the new table
    // instead of keeping those of the previous item.
    dest.ClearFields();
    dest.Refresh();
}

QString TSchemaContainOptions::DestTableName(const QString& itemName) {
    // A copy is needed because replace() changes the string in place. For example,
    // "sales\\2024/q1" becomes "sales_2024_q1".
    QString name = itemName;
    return name.replace(QLatin1Char('\\'), QLatin1Char('_')).replace(QLatin1Char('/'), QLatin1Char('_'));
}

QString TSchemaContainOptions::GetSetDescription() const {
    // An empty schema falls back to the database name only when both the factory and its
    // dictionary exist. Otherwise the empty schema itself is returned.
    if (!Schema.Schema.isEmpty() || FFactory == nullptr || FFactory->GetDictionary() == nullptr) {
        return Schema.Schema;
    }
    return FFactory->GetDictionary()->GetDatabaseName();
}

bool TSchemaContainOptions::HasTable(const QString& name) const {
    return Tables.contains(name, Qt::CaseInsensitive);
}

void TSchemaContainOptions::Refresh() {
    if (FFactory == nullptr || FFactory->GetDictionary() == nullptr) {
        return;
    }
    // A script run without a destination logon knows no destination table: its script creates them.
    if (!Batch.SqlFile.trimmed().isEmpty() && !FFactory->GetConnection()->Connected()) {
        Tables.clear();
        return;
    }
    // An empty schema is passed through as is, and the whole list is replaced.
    Tables = FFactory->GetDictionary()->GetTableNames(Schema.Schema);
}
