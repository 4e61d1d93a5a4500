/*
 * Stores, reloads and compares one source schema together with the list of items chosen from it,
 * and aims a source options object at one of those items by index. Saving and loading hand the
 * same file and section to the schema part first, then to the item list.
 */
#include "session/USchemaChoiceOptions.h"

#include "session/USourceOptions.h"

void TSchemaChoiceOptions::SaveToFile(const QString& fileName, const QString& section) {
    Schema.SaveToFile(fileName, section);
    Items.SaveToFile(fileName, section);
}

void TSchemaChoiceOptions::LoadFromFile(const QString& fileName, const QString& section) {
    Schema.LoadFromFile(fileName, section);
    Items.LoadFromFile(fileName, section);
}

bool TSchemaChoiceOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TSchemaChoiceOptions*>(&other);
    return o != nullptr && Schema.SameAs(o->Schema) && Items.SameAs(o->Items);
}

void TSchemaChoiceOptions::ConfigSourceOptions(TSourceOptions& sourceOptions, int index) {
    // The index must lie in 0..GetItemCount()-1 because GetItemName reads the list with at(). The
    // item is set together with this object's schema.
    sourceOptions.SetItem(Schema.Schema, GetItemName(index));
}

QString TSchemaChoiceOptions::GetSetDescription() const {
    return Schema.SchemaOrDatabase();
}
