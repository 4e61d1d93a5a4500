/*
 * Holds the process-wide settings in one optional slot that Current fills from the system locale
 * on its first read. SetCurrent overwrites the slot. TFormatSettingsScope saves the current value,
 * installs another and restores the saved copy on destruction, so nested scopes unwind in reverse
 * order.
 */
#include "core/UFormatSettings.h"

#include <optional>

namespace {
std::optional<TFormatSettings>& Slot() {
    static std::optional<TFormatSettings> settings;
    return settings;
}
} // namespace

TFormatSettings TFormatSettings::FromLocale(const QLocale& locale) {
    TFormatSettings s;
    const QString point = locale.decimalPoint();
    // An empty decimal-point text falls back to '.'.
    s.DecimalSeparator = point.isEmpty() ? QLatin1Char('.') : point.at(0);
    s.TimeAMString = locale.amText();
    s.TimePMString = locale.pmText();
    for (int month = 1; month <= 12; ++month) {
        s.ShortMonthNames.append(locale.monthName(month, QLocale::ShortFormat));
    }
    return s;
}

const TFormatSettings& TFormatSettings::Current() {
    auto& slot = Slot();
    if (!slot) {
        slot = FromLocale(QLocale::system());
    }
    return *slot;
}

void TFormatSettings::SetCurrent(const TFormatSettings& settings) {
    Slot() = settings;
}

TFormatSettingsScope::TFormatSettingsScope(const TFormatSettings& settings)
    : FSaved(TFormatSettings::Current()) {
    TFormatSettings::SetCurrent(settings);
}

TFormatSettingsScope::~TFormatSettingsScope() {
    TFormatSettings::SetCurrent(FSaved);
}
