/*
 * Maps database type names between spellings using small fixed tables. NormalizeDBType matches
 * case-insensitive substrings to canonical names, while the other lookups need exact names and
 * pass unknown ones through unchanged. The class-name builders normalize first, so "PostgreSQL"
 * and "Postgres" compose the same name.
 */
#include "core/UDBTypeUtil.h"

#include <array>
#include <utility>

namespace {
using TNamePair = std::pair<const char*, const char*>;

// Exact-match lookup; unknown names pass through.
template <std::size_t N> QString MapExact(const QString& name, const std::array<TNamePair, N>& table) {
    // A linear scan in which the first entry matching case-sensitively wins.
    for (const auto& [from, to] : table) {
        if (name == QLatin1String(from)) {
            return QString::fromLatin1(to);
        }
    }
    return name;
}
} // namespace

QString NormalizeDBType(const QString& dbType) {
    // Order matters: "postgres" before "sql server" before "mysql".
    static const std::array<TNamePair, 5> contains = {{{"postgres", "Postgres"},
                                                       {"sql server", "MsSql"},
                                                       {"mysql", "Mysql"},
                                                       {"sqlite", "Sqlite"},
                                                       {"dbf", "DBF"}}};
    const QString lower = dbType.toLower();
    // The first part found anywhere in the lowered name wins, so "Microsoft SQL Server" gives
    // "MsSql". A name matching no part comes back unchanged, with its original case.
    for (const auto& [part, type] : contains) {
        if (lower.contains(QLatin1String(part))) {
            return QString::fromLatin1(type);
        }
    }
    return dbType;
}

QString DBTypeToProviderName(const QString& dbType) {
    static const std::array<TNamePair, 4> table = {
        {{"MsSql", "SQL Server"}, {"Mysql", "MySQL"}, {"Postgres", "PostgreSQL"}, {"Sqlite", "SQLite"}}};
    return MapExact(dbType, table);
}

QString PrefixToDBType(const QString& prefix) {
    static const std::array<TNamePair, 5> table = {
        {{"My", "Mysql"}, {"Ora", "Oracle"}, {"PG", "Postgres"}, {"Sql", "MsSql"}, {"Mdb", "Access"}}};
    return MapExact(prefix, table);
}

QString ComposeClassName(const QString& dbType, const QString& suffix) {
    const QString stem = NormalizeDBType(dbType) + suffix;
    // For example, ComposeClassName("mysql", "Logon") gives "UMysqlLogon.TMysqlLogon".
    return QLatin1Char('U') + stem + QStringLiteral(".T") + stem;
}

QString UniProviderClassName(const QString& dbType) {
    static const std::array<TNamePair, 5> table = {{{"Postgres", "PostgreSQL"},
                                                    {"Mysql", "MySQL"},
                                                    {"MsSql", "SQLServer"},
                                                    {"Sqlite", "SQLite"},
                                                    {"Dbf", "DBF"}}};
    // "PostgreSQL" normalizes to "Postgres" and maps back to "PostgreSQL", giving
    // "PostgreSQLUniProvider.TPostgreSQLUniProvider". A type outside the table keeps its
    // normalized name as the prefix.
    const QString stem = MapExact(NormalizeDBType(dbType), table) + QStringLiteral("UniProvider");
    return stem + QStringLiteral(".T") + stem;
}
