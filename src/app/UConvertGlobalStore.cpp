/*
 * Process-wide holders for the session object factory and the date-as-text setting, read and
 * written through plain functions without locking; the factory pointer is borrowed, never owned.
 */
#include "app/UConvertGlobalStore.h"

namespace {
TConvertSessionObjectFactory* GSessionObjectFactory = nullptr;
bool GDateTimeAsText = false;
} // namespace

namespace ConvertGlobalStore {
TConvertSessionObjectFactory* SessionObjectFactory() {
    return GSessionObjectFactory;
}
void SetSessionObjectFactory(TConvertSessionObjectFactory* factory) {
    GSessionObjectFactory = factory;
}
bool DateTimeAsText() {
    return GDateTimeAsText;
}
void SetDateTimeAsText(bool value) {
    GDateTimeAsText = value;
}
} // namespace ConvertGlobalStore
