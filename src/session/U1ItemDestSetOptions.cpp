/*
 * Passes saving, loading, comparing and describing on to the single destination options object of
 * the base class.
 */
#include "session/U1ItemDestSetOptions.h"

#include "session/UDestOptions.h"

T1ItemDestSetOptions::T1ItemDestSetOptions(TConvertSessionObjectFactory& factory, const QString& destType)
    : TDestSetOptions(factory, destType) {}

void T1ItemDestSetOptions::SaveToFile(const QString& fileName, const QString& section) {
    DestOptions()->SaveToFile(fileName, section);
}

void T1ItemDestSetOptions::LoadFromFile(const QString& fileName, const QString& section) {
    DestOptions()->LoadFromFile(fileName, section);
    // Refresh runs after every load, once the new values are in place.
    DestOptions()->Refresh();
}

bool T1ItemDestSetOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const T1ItemDestSetOptions*>(&other);
    // A model of another kind compares unequal; one of this kind compares only by its destination
    // options.
    return o != nullptr && DestOptions()->SameAs(*o->DestOptions());
}

QString T1ItemDestSetOptions::GetDestDescription() const {
    return DestOptions()->GetFullDescription();
}
