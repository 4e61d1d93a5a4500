/*
 * Holds the session object factory in a file-local pointer, which is null until it is set, and
 * forwards the date-as-text switch to the readers' settings.
 */
#include "session/UConvertGlobalStore.h"

#include "read/UReadSettings.h"

namespace {
TConvertSessionObjectFactory* GSessionObjectFactory = nullptr;
} // namespace

namespace ConvertGlobalStore {
TConvertSessionObjectFactory* SessionObjectFactory() {
    return GSessionObjectFactory;
}
void SetSessionObjectFactory(TConvertSessionObjectFactory* factory) {
    GSessionObjectFactory = factory;
}
bool DateTimeAsText() {
    return ReadSettings::DateTimeAsText();
}
void SetDateTimeAsText(bool value) {
    ReadSettings::SetDateTimeAsText(value);
}
} // namespace ConvertGlobalStore
