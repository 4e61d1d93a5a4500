/*
 * Registers the MySQL and Oracle date format parser classes with TRttiUtil under "Unit.Class"
 * names that a lookup must match exactly.
 */
#include "read/UDateFormatParserClassInit.h"

#include "core/URttiUtil.h"
#include "read/UMysqlDateFormatParser.h"
#include "read/UOracleDateFormatParser.h"

void RegisterDateFormatParserClasses() {
    TRttiUtil::Register<TMysqlDateFormatParser>(
        QStringLiteral("UMysqlDateFormatParser.TMysqlDateFormatParser"));
    TRttiUtil::Register<TOracleDateFormatParser>(
        QStringLiteral("UOracleDateFormatParser.TOracleDateFormatParser"));
}
