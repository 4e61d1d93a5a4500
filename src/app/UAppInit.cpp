/*
 * Start-up order: debug memory log, config reload, then class registration.
 */
#include "app/UAppInit.h"

#include "core/UConfigIni.h"
#include "core/UDebugHelper.h"

void InitializeUnits() {
    DebugMemoryLog();
    TConfigIni::Reload();
    RegisterAllClasses();
}
