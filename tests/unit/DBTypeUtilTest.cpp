/*
 * Checks how database type names, provider names and class-name prefixes map to each other, and
 * how plug-in class names are built from them. Each mapping is a free function that one shared
 * loop runs over pairs of input and expected output. A failure is reported with the input that
 * caused it.
 */
#include "core/UDBTypeUtil.h"

#include <gtest/gtest.h>

namespace {
struct TNameCase {
    const char* input;
    const char* expected;
};

// Takes the mapping as a plain function pointer so that one loop can serve every table of cases,
// whichever free function the table tests.
void ExpectMapped(QString (*map)(const QString&), std::initializer_list<TNameCase> cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(map(QString::fromLatin1(c.input)), QString::fromLatin1(c.expected)) << c.input;
    }
}
} // namespace

// Matching ignores case ("mysql" gives "Mysql") and accepts provider names such as "SQL Server",
// while an empty input maps to an empty result.
TEST(DBTypeUtil, NormalizeDBTypeAcceptsTypeAndProviderNames) {
    ExpectMapped(NormalizeDBType, {{"Mysql", "Mysql"},
                                   {"MySQL", "Mysql"},
                                   {"mysql", "Mysql"},
                                   {"Oracle", "Oracle"},
                                   {"PostgreSQL", "Postgres"},
                                   {"SQL Server", "MsSql"},
                                   {"SQLite", "Sqlite"},
                                   {"dbf", "DBF"},
                                   {"DB2", "DB2"},
                                   // "postgres" is looked for before "mysql"
                                   {"postgres-mysql", "Postgres"},
                                   {"", ""}});
}

TEST(DBTypeUtil, ProviderNamesAndPrefixes) {
    ExpectMapped(DBTypeToProviderName, {{"Mysql", "MySQL"},
                                        {"Oracle", "Oracle"},
                                        {"MsSql", "SQL Server"},
                                        {"Postgres", "PostgreSQL"},
                                        {"Sqlite", "SQLite"},
                                        {"MySQL", "MySQL"}});
    // Short prefixes and full type names both map to a type, but lowercase "my" comes back
    // unchanged: prefix matching here is case-sensitive, and input it does not know passes through
    // as it is.
    ExpectMapped(PrefixToDBType, {{"My", "Mysql"},
                                  {"Ora", "Oracle"},
                                  {"PG", "Postgres"},
                                  {"Sql", "MsSql"},
                                  {"Mdb", "Access"},
                                  {"Mysql", "Mysql"},
                                  {"Oracle", "Oracle"},
                                  {"my", "my"}});
}

// Composed names use the normalized type, so "MySQL" and "Mysql" both give
// U<type><kind>.T<type><kind> with "Mysql". Provider class names instead use the provider form
// with its spaces removed, so "SQL Server" gives SQLServerUniProvider.
TEST(DBTypeUtil, ComposedClassNames) {
    EXPECT_EQ(ComposeClassName(QStringLiteral("MySQL"), QStringLiteral("DBHelper")),
              QStringLiteral("UMysqlDBHelper.TMysqlDBHelper"));
    EXPECT_EQ(ComposeClassName(QStringLiteral("Mysql"), QStringLiteral("DBHelper")),
              QStringLiteral("UMysqlDBHelper.TMysqlDBHelper"));
    EXPECT_EQ(ComposeClassName(QStringLiteral("Oracle"), QStringLiteral("TableCreator")),
              QStringLiteral("UOracleTableCreator.TOracleTableCreator"));
    EXPECT_EQ(UniProviderClassName(QStringLiteral("Mysql")),
              QStringLiteral("MySQLUniProvider.TMySQLUniProvider"));
    EXPECT_EQ(UniProviderClassName(QStringLiteral("Oracle")),
              QStringLiteral("OracleUniProvider.TOracleUniProvider"));
    EXPECT_EQ(UniProviderClassName(QStringLiteral("SQL Server")),
              QStringLiteral("SQLServerUniProvider.TSQLServerUniProvider"));
}
