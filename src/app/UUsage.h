#pragma once
// Texts printed when the program is asked for help or cannot start its window, and the manual page
// built from the same entries, so the two never differ.

#include <QString>

bool HasDisplay();
// The usage printed by --help and when the window cannot start.
QString UsageText();
// The manual page pendrake(1) in man(7) markup.
QString ManPageText(const QString& version);
QString NoDisplayMessage();
QString WindowModeUnavailableMessage();
