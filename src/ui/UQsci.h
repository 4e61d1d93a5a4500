#pragma once
// QScintilla's headers use the Qt keywords this project switches off; they are lent for its headers only.

#define slots Q_SLOTS
#define signals Q_SIGNALS
#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>
#undef slots
#undef signals
