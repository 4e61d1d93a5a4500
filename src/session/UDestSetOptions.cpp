/*
 * Builds the destination options for the item type through the session object factory, and reports
 * their short name as the description of the current item.
 */
#include "session/UDestSetOptions.h"

#include "session/UConvertSessionObjectFactory.h"
#include "session/UDestOptions.h"

TDestSetOptions::TDestSetOptions(TConvertSessionObjectFactory& factory, const QString& itemType)
    : FItemType(itemType), FDestOptions(factory.NewDestOptions(itemType)) {}

TDestSetOptions::~TDestSetOptions() = default;

QString TDestSetOptions::GetDestItemDesc() const {
    return FDestOptions->GetShortName();
}
