/*
 * Registers the MySQL and Oracle date format parsers under their composed unit-and-class names, so
 * a parser can be created from that name.
 */
#include "format/UDateFormatParserClassInit.h"

#include "core/URttiUtil.h"
#include "format/UMysqlDateFormatParser.h"
#include "format/UOracleDateFormatParser.h"

void RegisterDateFormatParserClasses() {
    TRttiUtil::Register<TMysqlDateFormatParser>(
        QStringLiteral("UMysqlDateFormatParser.TMysqlDateFormatParser"));
    TRttiUtil::Register<TOracleDateFormatParser>(
        QStringLiteral("UOracleDateFormatParser.TOracleDateFormatParser"));
}
