/*
 * Tests how tnsnames.ora aliases are found and read. The parser takes only the names before '=' at
 * the top level. The file lookup tries TNS_ADMIN first, then ORACLE_HOME/network/admin, then a
 * home taken from the client library's folder on LD_LIBRARY_PATH. Environment values are set
 * through TScopedEnv and files are written into temporary folders, so each test sets its own
 * lookup inputs.
 */
#include "logon/oracle/UOracleHome.h"
#include "logon/oracle/UOracleTnsNames.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Missing parent folders are made first. The ASSERT returns from this helper only, so a failed
// open leaves the calling test running.
void WriteFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Covers commented-out entries (also indented ones), a multi-line entry, domain suffixes, a name
// with '-' and a comma-separated pair of names.
const QByteArray SampleFile = R"(# Company aliases
# ORCL_OLD = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = old)(PORT = 1521)))
ORCL.WORLD =
  (DESCRIPTION =
    (ADDRESS_LIST =
      (ADDRESS = (PROTOCOL = TCP)(HOST = db1.example.com)(PORT = 1521))
    )
    (CONNECT_DATA = (SERVICE_NAME = orcl.example.com))
  )

SALES.EXAMPLE.COM = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = h)(PORT = 1521))(CONNECT_DATA = (SID = S1)))
   # indented comment = (x)
DB-2 =(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=x)(PORT=1))(CONNECT_DATA=(SID=X)))
test19c.world=(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=y)(PORT=1))(CONNECT_DATA=(SID=Y)))
A1, A2 = (DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=z)(PORT=1))(CONNECT_DATA=(SID=Z)))
)";

} // namespace

// A trailing .WORLD is dropped in either letter case while other domains stay, and each name in a
// comma list counts. Words inside the parentheses never count.
TEST(OracleTnsNames, ParsesAliasesAtTopLevelOnly) {
    EXPECT_EQ(TOracleTnsNames::ParseAliases(QString::fromUtf8(SampleFile)),
              QStringList({"ORCL", "SALES.EXAMPLE.COM", "DB-2", "test19c", "A1", "A2"}));
    EXPECT_EQ(TOracleTnsNames::ParseAliases(""), QStringList());
    // Unbalanced text ends without a crash and keeps what came before.
    EXPECT_EQ(TOracleTnsNames::ParseAliases("X = (DESCRIPTION = ((("), QStringList({"X"}));
}

// Both variables first point at empty folders, so no file and no aliases are found. A file under
// the home is then used, and once TNS_ADMIN also holds one, TNS_ADMIN wins.
TEST(OracleTnsNames, FileComesFromTnsAdminThenOracleHome) {
    QTemporaryDir admin;
    QTemporaryDir home;
    TScopedEnv env;
    env.Set("TNS_ADMIN", admin.path().toUtf8());
    env.Set("ORACLE_HOME", home.path().toUtf8());
    EXPECT_EQ(TOracleTnsNames::GetFileName(), "");
    EXPECT_EQ(TOracleTnsNames::GetAliases(), QStringList());

    WriteFile(home.filePath("network/admin/tnsnames.ora"), "HOMEDB = (DESCRIPTION = (x))\n");
    EXPECT_EQ(TOracleTnsNames::GetFileName(), home.filePath("network/admin/tnsnames.ora"));
    EXPECT_EQ(TOracleTnsNames::GetAliases(), QStringList({"HOMEDB"}));

    WriteFile(admin.filePath("tnsnames.ora"), SampleFile);
    EXPECT_EQ(TOracleTnsNames::GetFileName(), admin.filePath("tnsnames.ora"));
    EXPECT_EQ(TOracleTnsNames::GetAliases().size(), 6);
}

// With ORACLE_HOME and TNS_ADMIN empty, the LD_LIBRARY_PATH folder holding libclntsh.so becomes
// the home. The library file only has to exist.
TEST(OracleHome, FallsBackToTheClientLibraryFolder) {
    QTemporaryDir client;
    WriteFile(client.filePath("libclntsh.so"), "not really a library");
    WriteFile(client.filePath("network/admin/tnsnames.ora"), "IC = (DESCRIPTION = (x))\n");
    TScopedEnv env;
    env.Set("ORACLE_HOME", QByteArray());
    env.Set("TNS_ADMIN", QByteArray());
    env.Set("LD_LIBRARY_PATH", client.path().toUtf8());
    EXPECT_EQ(TOracleHome::GetOracleHome(), client.path());
    EXPECT_EQ(TOracleHome::GetValue("TNS_ADMIN"), client.filePath("network/admin"));
    EXPECT_EQ(TOracleTnsNames::GetAliases(), QStringList({"IC"}));

    env.Set("ORACLE_HOME", "/opt/oracle/product/19c");
    // The variable name matches in any letter case. TNS_ADMIN defaults to the home's network/admin
    // until it is set itself.
    EXPECT_EQ(TOracleHome::GetValue("oracle_home"), "/opt/oracle/product/19c");
    EXPECT_EQ(TOracleHome::GetTnsAdmin(), "/opt/oracle/product/19c/network/admin");
    env.Set("TNS_ADMIN", "/etc/oracle");
    EXPECT_EQ(TOracleHome::GetTnsAdmin(), "/etc/oracle");
}
