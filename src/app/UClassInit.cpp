#include "app/UAppInit.h"

#include "dac/mysql/UMysqlProvider.h"
#include "dac/oracle/UOracleProvider.h"
#include "db/mysql/UMysqlDBClassInit.h"
#include "db/oracle/UOracleDBClassInit.h"
#include "read/UDateFormatParserClassInit.h"
#include "read/UReadClassInit.h"
#include "session/USessionClassInit.h"

void RegisterAllClasses() {
    // Each plug-in and unit group registers here, in unit order.
    RegisterMysqlProvider();
    RegisterMysqlClasses();
    RegisterOracleProvider();
    RegisterOracleClasses();
    RegisterDateFormatParserClasses();
    RegisterSessionClasses();
    RegisterReadClasses();
}
