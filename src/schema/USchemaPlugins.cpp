/*
 * Reduces database type or provider names to a normal stem and creates registered dialect helpers
 * by a name built from that stem.
 */
#include "schema/USchemaPlugins.h"

#include "core/URttiUtil.h"
#include "db/UDBHelper.h"

namespace {
// The substrings are checked in a fixed order and the first match wins. A name that matches none
// comes back unchanged and keeps its case.
QString NormalTypeName(const QString& typeName) {
    const QString lower = typeName.toLower();
    if (lower.contains(QStringLiteral("postgres"))) {
        return QStringLiteral("Postgres");
    }
    if (lower.contains(QStringLiteral("sql server"))) {
        return QStringLiteral("MsSql");
    }
    if (lower.contains(QStringLiteral("mysql"))) {
        return QStringLiteral("Mysql");
    }
    if (lower.contains(QStringLiteral("sqlite"))) {
        return QStringLiteral("Sqlite");
    }
    if (lower.contains(QStringLiteral("dbf"))) {
        return QStringLiteral("DBF");
    }
    return typeName;
}
} // namespace

QString DBTypeKey(const QString& typeName) {
    return NormalTypeName(typeName).toLower();
}

std::unique_ptr<TDBHelper> CreateDBHelperFor(const QString& typeName) {
    // "MySQL" gives the stem "MysqlDBHelper" and the name "UMysqlDBHelper.TMysqlDBHelper", which
    // is the name RegisterSchemaClasses registers.
    const QString stem = NormalTypeName(typeName) + QStringLiteral("DBHelper");
    return TRttiUtil::CreateObjectAs<TDBHelper>(QLatin1Char('U') + stem + QStringLiteral(".T") + stem);
}
