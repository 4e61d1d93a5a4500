#pragma once
// Process-wide choices of how readers render values; the application sets them once at start-up.

namespace ReadSettings {
// Source dates and times travel as canonical texts rather than the driver's own texts.
bool DateTimeAsText();
void SetDateTimeAsText(bool value);
} // namespace ReadSettings
