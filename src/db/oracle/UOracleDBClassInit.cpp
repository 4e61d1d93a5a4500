/*
 * Pairs each of the six Oracle classes (provider, logon option, table creator, helper, dictionary
 * and writer) with a unit-qualified name string through TRttiUtil::Register.
 */
#include "db/oracle/UOracleDBClassInit.h"

#include "core/URttiUtil.h"
#include "db/oracle/UOracleDBDictionary.h"
#include "db/oracle/UOracleDBHelper.h"
#include "db/oracle/UOracleDBLogonOption.h"
#include "db/oracle/UOracleTableCreator.h"
#include "db/oracle/UOracleUniProvider.h"
#include "write/UOracleWriter.h"

// Each name is written as unit.class, and the strings are passed exactly as written; the
// provider's unit part has no leading U, unlike the other five names here.
void RegisterOracleClasses() {
    TRttiUtil::Register<TOracleUniProvider>(QStringLiteral("OracleUniProvider.TOracleUniProvider"));
    TRttiUtil::Register<TOracleDBLogonOption>(QStringLiteral("UOracleDBLogonOption.TOracleDBLogonOption"));
    TRttiUtil::Register<TOracleTableCreator>(QStringLiteral("UOracleTableCreator.TOracleTableCreator"));
    TRttiUtil::Register<TOracleDBHelper>(QStringLiteral("UOracleDBHelper.TOracleDBHelper"));
    TRttiUtil::Register<TOracleDBDictionary>(QStringLiteral("UOracleDBDictionary.TOracleDBDictionary"));
    TRttiUtil::Register<TOracleWriter>(QStringLiteral("UOracleWriter.TOracleWriter"));
}
