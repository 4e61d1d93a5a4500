/*
 * Registers six MySQL classes under dotted names with the runtime registry, so they can be created
 * from a name. Each string has to match the name that a later lookup asks for, or that lookup
 * finds no class.
 */
#include "plugin/mysql/UMysqlDBClassInit.h"

#include "core/URttiUtil.h"
#include "logon/mysql/UMySQLUniProvider.h"
#include "logon/mysql/UMysqlDBDictionary.h"
#include "logon/mysql/UMysqlDBLogonOption.h"
#include "model/mysql/UMysqlDBHelper.h"
#include "statements/mysql/UMysqlTableCreator.h"
#include "write/UMysqlWriter.h"

void RegisterMysqlClasses() {
    TRttiUtil::Register<TMySQLUniProvider>(QStringLiteral("MySQLUniProvider.TMySQLUniProvider"));
    TRttiUtil::Register<TMysqlDBLogonOption>(QStringLiteral("UMysqlDBLogonOption.TMysqlDBLogonOption"));
    TRttiUtil::Register<TMysqlTableCreator>(QStringLiteral("UMysqlTableCreator.TMysqlTableCreator"));
    TRttiUtil::Register<TMysqlDBHelper>(QStringLiteral("UMysqlDBHelper.TMysqlDBHelper"));
    TRttiUtil::Register<TMysqlDBDictionary>(QStringLiteral("UMysqlDBDictionary.TMysqlDBDictionary"));
    TRttiUtil::Register<TMysqlWriter>(QStringLiteral("UMysqlWriter.TMysqlWriter"));
}
