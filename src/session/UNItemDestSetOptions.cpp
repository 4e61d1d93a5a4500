/*
 * Delegates saving, loading, comparison, refresh and the set description to the container options
 * that the factory makes for the item type. The destination options are never saved here.
 * ConfigItem has the container fill them for one named item.
 */
#include "session/UNItemDestSetOptions.h"

#include "session/UConvertSessionObjectFactory.h"
#include "session/UDestOptions.h"
#include "session/UDestSetContainOptions.h"

TNItemDestSetOptions::TNItemDestSetOptions(TConvertSessionObjectFactory& factory, const QString& itemType)
    : TDestSetOptions(factory, itemType), FContainOptions(factory.NewDestSetContainOptions(itemType)) {}

TNItemDestSetOptions::~TNItemDestSetOptions() = default;

void TNItemDestSetOptions::SaveToFile(const QString& fileName, const QString& section) {
    FContainOptions->SaveToFile(fileName, section);
}

void TNItemDestSetOptions::LoadFromFile(const QString& fileName, const QString& section) {
    FContainOptions->LoadFromFile(fileName, section);
}

bool TNItemDestSetOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TNItemDestSetOptions*>(&other);
    // Only the container options are compared; an object of another type is never the same.
    return o != nullptr && FContainOptions->SameAs(*o->FContainOptions);
}

void TNItemDestSetOptions::Refresh() {
    FContainOptions->Refresh();
}

void TNItemDestSetOptions::ConfigItem(const QString& itemName) {
    // The destination options act as a template: the container points them at the named item
    // before each item is written.
    FContainOptions->ConfigItem(*DestOptions(), itemName);
}

QString TNItemDestSetOptions::GetDestDescription() const {
    return FContainOptions->GetSetDescription();
}
