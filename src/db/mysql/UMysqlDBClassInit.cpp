/*
 * Pairs each of the six MySQL classes (provider, logon option, table creator, helper, dictionary
 * and writer) with a unit-qualified name string through TRttiUtil::Register.
 */
#include "db/mysql/UMysqlDBClassInit.h"

#include "core/URttiUtil.h"
#include "db/mysql/UMySQLUniProvider.h"
#include "db/mysql/UMysqlDBDictionary.h"
#include "db/mysql/UMysqlDBHelper.h"
#include "db/mysql/UMysqlDBLogonOption.h"
#include "db/mysql/UMysqlTableCreator.h"
#include "write/UMysqlWriter.h"

// Each name is written as unit.class, and the strings are passed exactly as written; the
// provider's unit part has no leading U, unlike the other five.
void RegisterMysqlClasses() {
    TRttiUtil::Register<TMySQLUniProvider>(QStringLiteral("MySQLUniProvider.TMySQLUniProvider"));
    TRttiUtil::Register<TMysqlDBLogonOption>(QStringLiteral("UMysqlDBLogonOption.TMysqlDBLogonOption"));
    TRttiUtil::Register<TMysqlTableCreator>(QStringLiteral("UMysqlTableCreator.TMysqlTableCreator"));
    TRttiUtil::Register<TMysqlDBHelper>(QStringLiteral("UMysqlDBHelper.TMysqlDBHelper"));
    TRttiUtil::Register<TMysqlDBDictionary>(QStringLiteral("UMysqlDBDictionary.TMysqlDBDictionary"));
    TRttiUtil::Register<TMysqlWriter>(QStringLiteral("UMysqlWriter.TMysqlWriter"));
}
