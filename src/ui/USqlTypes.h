#pragma once
// The SQL runner's outcome travels between threads in queued signals.

#include "logon/USqlRunner.h"

#include <QMetaType>

Q_DECLARE_METATYPE(TSqlRunOutcome)
