#pragma once
// Process-wide references published once at start-up by the application object.

class TConvertSessionObjectFactory;

namespace ConvertGlobalStore {
TConvertSessionObjectFactory* SessionObjectFactory();
void SetSessionObjectFactory(TConvertSessionObjectFactory* factory);
// Source dates and times travel as canonical texts (set by the product); held in the readers'
// settings, which the readers ask.
bool DateTimeAsText();
void SetDateTimeAsText(bool value);
} // namespace ConvertGlobalStore
