#include "db/oracle/UOracleDBClassInit.h"

#include "core/URttiUtil.h"
#include "db/oracle/UOracleDBDictionary.h"
#include "db/oracle/UOracleDBLogonOption.h"
#include "db/oracle/UOracleUniProvider.h"

void RegisterOracleClasses() {
    TRttiUtil::Register<TOracleUniProvider>(QStringLiteral("OracleUniProvider.TOracleUniProvider"));
    TRttiUtil::Register<TOracleDBLogonOption>(QStringLiteral("UOracleDBLogonOption.TOracleDBLogonOption"));
    TRttiUtil::Register<TOracleDBDictionary>(QStringLiteral("UOracleDBDictionary.TOracleDBDictionary"));
}
