#pragma once
// Fixed locales for value-parsing tests, so that no test depends on the machine's locale.

#include "core/UFormatSettings.h"

#include <QLocale>

// English (United States): decimal point, English month names.
inline TFormatSettings PointLocale() {
    return TFormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
}

// German (Germany): decimal comma, German month names ("März", "Mai", ...).
inline TFormatSettings CommaLocale() {
    return TFormatSettings::FromLocale(QLocale(QLocale::German, QLocale::Germany));
}

// A locale whose AM/PM designators are not the English ones.
inline TFormatSettings LocalDesignatorLocale() {
    TFormatSettings s = PointLocale();
    s.TimeAMString = QStringLiteral("vorm.");
    s.TimePMString = QStringLiteral("nachm.");
    return s;
}
