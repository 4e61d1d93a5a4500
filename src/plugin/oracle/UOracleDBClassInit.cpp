/*
 * Registers six Oracle classes under dotted names with the runtime registry, where objects created
 * by name are looked up. Each string has to match the requested name exactly, so changing one
 * leaves that lookup without a class.
 */
#include "plugin/oracle/UOracleDBClassInit.h"

#include "core/URttiUtil.h"
#include "logon/oracle/UOracleDBDictionary.h"
#include "logon/oracle/UOracleDBLogonOption.h"
#include "logon/oracle/UOracleUniProvider.h"
#include "model/oracle/UOracleDBHelper.h"
#include "statements/oracle/UOracleTableCreator.h"
#include "write/UOracleWriter.h"

void RegisterOracleClasses() {
    TRttiUtil::Register<TOracleUniProvider>(QStringLiteral("OracleUniProvider.TOracleUniProvider"));
    TRttiUtil::Register<TOracleDBLogonOption>(QStringLiteral("UOracleDBLogonOption.TOracleDBLogonOption"));
    TRttiUtil::Register<TOracleTableCreator>(QStringLiteral("UOracleTableCreator.TOracleTableCreator"));
    TRttiUtil::Register<TOracleDBHelper>(QStringLiteral("UOracleDBHelper.TOracleDBHelper"));
    TRttiUtil::Register<TOracleDBDictionary>(QStringLiteral("UOracleDBDictionary.TOracleDBDictionary"));
    TRttiUtil::Register<TOracleWriter>(QStringLiteral("UOracleWriter.TOracleWriter"));
}
