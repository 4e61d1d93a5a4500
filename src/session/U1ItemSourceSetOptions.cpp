/*
 * Passes saving, loading, comparing, naming and describing on to the single source options object
 * of the base class.
 */
#include "session/U1ItemSourceSetOptions.h"

#include "session/USourceOptions.h"

T1ItemSourceSetOptions::T1ItemSourceSetOptions(TConvertSessionObjectFactory& factory,
                                               const QString& sourceType)
    : TSourceSetOptions(factory, sourceType) {}

void T1ItemSourceSetOptions::SaveToFile(const QString& fileName, const QString& section) {
    SourceOptions()->SaveToFile(fileName, section);
}

void T1ItemSourceSetOptions::LoadFromFile(const QString& fileName, const QString& section) {
    SourceOptions()->LoadFromFile(fileName, section);
    // Refresh runs after every load, once the new values are in place.
    SourceOptions()->Refresh();
}

bool T1ItemSourceSetOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const T1ItemSourceSetOptions*>(&other);
    // A model of another kind compares unequal; one of this kind compares only by its source
    // options.
    return o != nullptr && SourceOptions()->SameAs(*o->SourceOptions());
}

// The index is ignored, so every index gives the source's short name.
QString T1ItemSourceSetOptions::GetItemName(int /*index*/) const {
    return SourceOptions()->GetShortName();
}

QString T1ItemSourceSetOptions::GetSourceDescription() const {
    return SourceOptions()->GetFullDescription();
}
