#pragma once
// Texts printed when the program cannot start its window or is started wrongly.

#include <QString>

bool HasDisplay();
QString UsageText();
QString NoDisplayMessage();
QString WindowModeUnavailableMessage();
