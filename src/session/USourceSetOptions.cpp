/*
 * Owns the source options that the factory makes for the item type, and reports the current item's
 * short name through them.
 */
#include "session/USourceSetOptions.h"

#include "session/UConvertSessionObjectFactory.h"
#include "session/USourceOptions.h"

TSourceSetOptions::TSourceSetOptions(TConvertSessionObjectFactory& factory, const QString& itemType)
    : FItemType(itemType), FSourceOptions(factory.NewSourceOptions(itemType)) {}

TSourceSetOptions::~TSourceSetOptions() = default;

QString TSourceSetOptions::GetSourceItemDesc() const {
    return FSourceOptions->GetShortName();
}
