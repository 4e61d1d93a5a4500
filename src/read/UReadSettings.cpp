/*
 * Holds the date-as-text choice in one plain file-level flag, which stays false until it is set.
 */
#include "read/UReadSettings.h"

namespace {
bool GDateTimeAsText = false;
} // namespace

namespace ReadSettings {
bool DateTimeAsText() {
    return GDateTimeAsText;
}
void SetDateTimeAsText(bool value) {
    GDateTimeAsText = value;
}
} // namespace ReadSettings
