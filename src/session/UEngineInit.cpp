/*
 * Sets up the engine for a host process. It first starts the debug memory log and reloads
 * config.ini, then registers every class the engine creates by name. The MySQL and Oracle
 * providers register first, then the database kinds, date parsers, sessions and readers.
 */
#include "session/UEngineInit.h"

#include "core/UConfigIni.h"
#include "core/UDebugHelper.h"
#include "dac/mysql/UMysqlProvider.h"
#include "dac/oracle/UOracleProvider.h"
#include "format/UDateFormatParserClassInit.h"
#include "plugin/mysql/UMysqlDBClassInit.h"
#include "plugin/oracle/UOracleDBClassInit.h"
#include "read/UReadClassInit.h"
#include "session/USessionClassInit.h"

void RegisterEngineClasses() {
    // Each plug-in and unit group registers here, in unit order.
    RegisterMysqlProvider();
    RegisterOracleProvider();
    RegisterMysqlClasses();
    RegisterOracleClasses();
    RegisterDateFormatParserClasses();
    RegisterSessionClasses();
    RegisterReadClasses();
}

void InitializeEngine() {
    DebugMemoryLog();
    TConfigIni::Reload();
    RegisterEngineClasses();
}
