/*
 * Registers the MySQL and Oracle table creators and dialect helpers under "unit.class" names, so
 * that they can later be created by name.
 */
#include "schema/USchemaClassInit.h"

#include "core/URttiUtil.h"
#include "db/mysql/UMysqlDBHelper.h"
#include "db/mysql/UMysqlTableCreator.h"
#include "db/oracle/UOracleDBHelper.h"
#include "db/oracle/UOracleTableCreator.h"

void RegisterSchemaClasses() {
    // Each name has the form U<Stem>.T<Stem>, the same form CreateDBHelperFor builds, so the two
    // must stay in step.
    TRttiUtil::Register<TMysqlTableCreator>(QStringLiteral("UMysqlTableCreator.TMysqlTableCreator"));
    TRttiUtil::Register<TMysqlDBHelper>(QStringLiteral("UMysqlDBHelper.TMysqlDBHelper"));
    TRttiUtil::Register<TOracleTableCreator>(QStringLiteral("UOracleTableCreator.TOracleTableCreator"));
    TRttiUtil::Register<TOracleDBHelper>(QStringLiteral("UOracleDBHelper.TOracleDBHelper"));
}
