// Registry and INI layouts of the logon options: value names and order, enciphered passwords,
// defaults for missing values, and the sub-key naming of remembered logons.

#include "core/UCryptUtil.h"
#include "core/UException.h"
#include "core/UMyIniFile.h"
#include "core/URegistryUtil.h"
#include "logon/mysql/UMysqlDBLogonOption.h"
#include "logon/oracle/UOracleDBLogonOption.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// SavePassword is on so the password is written, and UseUnicode is text, "False", not a bool.
TMysqlDBLogonOption SampleMysql() {
    TMysqlDBLogonOption option;
    option.Username = QStringLiteral("root");
    option.Password = QStringLiteral("s3cret!");
    option.SavePassword = true;
    option.Server = QStringLiteral("db.example");
    option.Port = QStringLiteral("3307");
    option.Database = QStringLiteral("sales");
    option.UseUnicode = QStringLiteral("False");
    return option;
}

// The Oracle sample adds the two fields MySQL lacks, a TCP protocol and the sysdba mode.
TOracleDBLogonOption SampleOracle() {
    TOracleDBLogonOption option;
    option.Username = QStringLiteral("scott");
    option.Password = QStringLiteral("tiger");
    option.SavePassword = true;
    option.Protocol = TOracleDBLogonOption::TcpConnect;
    option.Server = QStringLiteral("ora.example");
    option.Port = QStringLiteral("1522");
    option.Database = QStringLiteral("ORCL");
    option.Mode = QStringLiteral("sysdba");
    return option;
}

// PasswordEncrypted is left out because loading sets it; the round-trip test checks it on its own.
void ExpectSameMysql(const TMysqlDBLogonOption& a, const TMysqlDBLogonOption& b) {
    EXPECT_EQ(a.Username, b.Username);
    EXPECT_EQ(a.Password, b.Password);
    EXPECT_EQ(a.SavePassword, b.SavePassword);
    EXPECT_EQ(a.Server, b.Server);
    EXPECT_EQ(a.Port, b.Port);
    EXPECT_EQ(a.Database, b.Database);
    EXPECT_EQ(a.UseUnicode, b.UseUnicode);
    EXPECT_EQ(a.UseSSH, b.UseSSH);
}

// SavePassword and UseSSH are not compared for Oracle.
void ExpectSameOracle(const TOracleDBLogonOption& a, const TOracleDBLogonOption& b) {
    EXPECT_EQ(a.Username, b.Username);
    EXPECT_EQ(a.Password, b.Password);
    EXPECT_EQ(a.Protocol, b.Protocol);
    EXPECT_EQ(a.Server, b.Server);
    EXPECT_EQ(a.Port, b.Port);
    EXPECT_EQ(a.Database, b.Database);
    EXPECT_EQ(a.Mode, b.Mode);
    EXPECT_EQ(a.UseUnicode, b.UseUnicode);
}
} // namespace

// Both keys have the same parent and differ only in the list name.
TEST(LogonOptionStore, RegistryKeysOfBothTypes) {
    EXPECT_EQ(TMysqlDBLogonOption().GetRegistryKey(), QStringLiteral("Software\\Corvalen\\MysqlList"));
    EXPECT_EQ(TOracleDBLogonOption().GetRegistryKey(), QStringLiteral("Software\\Corvalen\\OracleList"));
}

TEST(LogonOptionStore, MysqlRegistryLayoutAndRoundTrip) {
    TTempConfigHome home;
    const TMysqlDBLogonOption saved = SampleMysql();
    saved.SaveToRegistry(QStringLiteral("root@db.example:3307:sales"));

    const QString key = QStringLiteral("Software\\Corvalen\\MysqlList\\root@db.example:3307:sales");
    // Value names come in the order they are written, "Save Password" with a blank and
    // PasswordEncrypted before Password. The MySQL port is read as an integer here, while the
    // Oracle one is a string.
    EXPECT_EQ(RegValueNames(key), QStringList({"Save Password", "PasswordEncrypted", "Password", "UseUnicode",
                                               "UseSSH", "Server", "Port", "Username", "Database"}));
    // The stored password is the enciphered text, and PasswordEncrypted=1 marks it so that loading
    // deciphers it.
    EXPECT_EQ(ReadRegString(key, QStringLiteral("Password")), EncryptPassword(QStringLiteral("s3cret!")));
    EXPECT_EQ(ReadRegInteger(key, QStringLiteral("Port"), 0), 3307);
    EXPECT_EQ(ReadRegInteger(key, QStringLiteral("PasswordEncrypted"), 0), 1);

    // Loading under the same entry name deciphers the password back to "s3cret!" and sets
    // PasswordEncrypted.
    TMysqlDBLogonOption loaded;
    loaded.LoadFromRegistry(QStringLiteral("root@db.example:3307:sales"));
    ExpectSameMysql(loaded, saved);
    EXPECT_TRUE(loaded.PasswordEncrypted);
}

TEST(LogonOptionStore, OracleRegistryLayoutAndRoundTrip) {
    TTempConfigHome home;
    const TOracleDBLogonOption saved = SampleOracle();
    saved.SaveToRegistry(QStringLiteral("scott@ora.example:1522:ORCL"));

    const QString key = QStringLiteral("Software\\Corvalen\\OracleList\\scott@ora.example:1522:ORCL");
    // The Oracle layout puts Username after UseSSH and adds Protocol and Mode.
    EXPECT_EQ(RegValueNames(key),
              QStringList({"Save Password", "PasswordEncrypted", "Password", "UseUnicode", "UseSSH",
                           "Username", "Protocol", "Server", "Port", "Database", "Mode"}));
    EXPECT_EQ(ReadRegString(key, QStringLiteral("Port")), QStringLiteral("1522")); // a string value here

    TOracleDBLogonOption loaded;
    loaded.LoadFromRegistry(QStringLiteral("scott@ora.example:1522:ORCL"));
    ExpectSameOracle(loaded, saved);
}

// With SavePassword off, no password text is kept under the entry.
TEST(LogonOptionStore, RegistryKeepsPasswordOnlyWhenAsked) {
    TTempConfigHome home;
    TMysqlDBLogonOption saved = SampleMysql();
    saved.SavePassword = false;
    saved.SaveToRegistry(QStringLiteral("entry"));
    EXPECT_EQ(
        ReadRegString(QStringLiteral("Software\\Corvalen\\MysqlList\\entry"), QStringLiteral("Password")),
        QString());

    // The stale password shows that loading clears Password and does not keep what the object held
    // before.
    TMysqlDBLogonOption loaded;
    loaded.Password = QStringLiteral("stale");
    loaded.LoadFromRegistry(QStringLiteral("entry"));
    EXPECT_FALSE(loaded.SavePassword);
    EXPECT_EQ(loaded.Password, QString());
}

// The key holds only Password, so each flag is missing from it.
TEST(LogonOptionStore, MissingRegistryValuesReadAsFalse) {
    TTempConfigHome home;
    const QString key = QStringLiteral("Software\\Corvalen\\MysqlList\\bare");
    WriteRegString(key, QStringLiteral("Password"), QStringLiteral("plain-text"));

    // The flags are set to true first, so the checks show that missing values overwrite them with
    // false and are not merged.
    TMysqlDBLogonOption loaded;
    loaded.SavePassword = true;
    loaded.UseSSH = true;
    loaded.LoadFromRegistry(QStringLiteral("bare"));
    EXPECT_FALSE(loaded.SavePassword);
    EXPECT_FALSE(loaded.PasswordEncrypted);
    EXPECT_FALSE(loaded.UseSSH);
    EXPECT_FALSE(loaded.IsUnicode());
    // Not marked as enciphered: taken as it is.
    EXPECT_EQ(loaded.Password, QStringLiteral("plain-text"));
}

// A backslash would split the registry key, so the entry is stored with "//" in its place, as
// checked below.
TEST(LogonOptionStore, EntryNamesWithBackslashes) {
    TTempConfigHome home;
    TMysqlDBLogonOption option = SampleMysql();
    option.SaveToRegistry(QStringLiteral("root@HOST\\INST:3306:sales"));
    // An entry of the older naming, and the sub-key that is never listed.
    const QString oldKey = QStringLiteral("Software\\Corvalen\\MysqlList\\root@OLD_$slash$_X:3306:db");
    WriteRegString(oldKey, QStringLiteral("Server"), QStringLiteral("old-server"));
    WriteRegString(QStringLiteral("Software\\Corvalen\\MysqlList\\LastTime"), QStringLiteral("x"), QString());

    EXPECT_TRUE(RegKeyExists(QStringLiteral("Software\\Corvalen\\MysqlList\\root@HOST//INST:3306:sales")));
    // Both namings come back with a real backslash, and each loads its own server.
    EXPECT_EQ(option.GetRegistryEntryNames(),
              QStringList({"root@HOST\\INST:3306:sales", "root@OLD\\X:3306:db"}));

    TMysqlDBLogonOption loaded;
    loaded.LoadFromRegistry(QStringLiteral("root@HOST\\INST:3306:sales"));
    EXPECT_EQ(loaded.Server, QStringLiteral("db.example"));
    loaded.LoadFromRegistry(QStringLiteral("root@OLD\\X:3306:db"));
    EXPECT_EQ(loaded.Server, QStringLiteral("old-server"));
}

// Before any SetLastServer the value is empty; role "Dest" is stored as value LastDestServer on
// the list key, and an empty role reads back what was set for it.
TEST(LogonOptionStore, LastServerPerRole) {
    TTempConfigHome home;
    TOracleDBLogonOption option;
    EXPECT_EQ(option.GetLastServer(QStringLiteral("Dest")), QString());
    option.SetLastServer(QStringLiteral("Dest"), QStringLiteral("scott@h:1521:ORCL"));
    option.SetLastServer(QString(), QStringLiteral("other"));
    EXPECT_EQ(
        ReadRegString(QStringLiteral("Software\\Corvalen\\OracleList"), QStringLiteral("LastDestServer")),
        QStringLiteral("scott@h:1521:ORCL"));
    EXPECT_EQ(option.GetLastServer(QString()), QStringLiteral("other"));
}

// INI sections write SavePassword without a blank and add DBType after UseSSH; the password is
// written enciphered even with SavePassword off, so loading gives it back.
TEST(LogonOptionStore, IniLayoutKeepsPasswordEnciphered) {
    TTempConfigHome home;
    const QString file = home.Path() + QStringLiteral("/session.uld");
    TMysqlDBLogonOption mysql = SampleMysql();
    mysql.SavePassword = false; // INI sections keep the password anyway
    mysql.SaveToIni(file, QStringLiteral("SourceDB"));
    SampleOracle().SaveToIni(file, QStringLiteral("TargetDB"));

    const TMyIniFile ini(file);
    EXPECT_EQ(ini.ReadSection(QStringLiteral("SourceDB")),
              QStringList({"SavePassword", "PasswordEncrypted", "Password", "UseUnicode", "UseSSH", "DBType",
                           "Server", "Port", "Username", "Database"}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("TargetDB")),
              QStringList({"SavePassword", "PasswordEncrypted", "Password", "UseUnicode", "UseSSH", "DBType",
                           "Username", "Protocol", "Server", "Port", "Database", "Mode"}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("SourceDB"), QStringLiteral("Password")),
              EncryptPassword(QStringLiteral("s3cret!")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("SourceDB"), QStringLiteral("DBType")), QStringLiteral("Mysql"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("TargetDB"), QStringLiteral("DBType")), QStringLiteral("Oracle"));

    TMysqlDBLogonOption loadedMysql;
    loadedMysql.LoadFromIni(file, QStringLiteral("SourceDB"));
    ExpectSameMysql(loadedMysql, mysql);
    TOracleDBLogonOption loadedOracle;
    loadedOracle.LoadFromIni(file, QStringLiteral("TargetDB"));
    ExpectSameOracle(loadedOracle, SampleOracle());
}

TEST(LogonOptionStore, IniDefaultsAndRelativeNames) {
    TTempConfigHome home;
    // A relative file name is resolved against the current folder, so the test changes to the
    // temporary home and changes back before its checks.
    const QString oldCurrent = QDir::currentPath();
    QDir::setCurrent(home.Path());
    {
        TMyIniFile ini(home.Path() + QStringLiteral("/hand.ini"));
        ini.WriteString(QStringLiteral("SourceDB"), QStringLiteral("Server"), QStringLiteral("h"));
        ini.WriteString(QStringLiteral("SourceDB"), QStringLiteral("Password"), QStringLiteral("clear"));
        ini.WriteString(QStringLiteral("SourceDB"), QStringLiteral("UseUnicode"), QStringLiteral("1"));
        ini.WriteString(QStringLiteral("TargetDB"), QStringLiteral("Database"), QStringLiteral("ORCL"));
    }
    TMysqlDBLogonOption mysql;
    // The ports are preset to "1" to show that a missing Port is replaced by the default, 3306 for
    // MySQL and 1521 for Oracle.
    mysql.Port = QStringLiteral("1");
    mysql.LoadFromIni(QStringLiteral("hand.ini"), QStringLiteral("SourceDB"));
    TOracleDBLogonOption oracle;
    oracle.Port = QStringLiteral("1");
    oracle.LoadFromIni(QStringLiteral("hand.ini"), QStringLiteral("TargetDB"));
    QDir::setCurrent(oldCurrent);

    EXPECT_EQ(mysql.Server, QStringLiteral("h"));
    EXPECT_EQ(mysql.Port, QStringLiteral("3306"));
    // Password without PasswordEncrypted is taken as plain text; UseUnicode=1 counts as unicode,
    // and a missing UseUnicode reads as not unicode for Oracle.
    EXPECT_EQ(mysql.Password, QStringLiteral("clear"));
    EXPECT_TRUE(mysql.IsUnicode());
    EXPECT_EQ(oracle.Port, QStringLiteral("1521"));
    EXPECT_EQ(oracle.Database, QStringLiteral("ORCL"));
    EXPECT_FALSE(oracle.IsUnicode());
}

TEST(LogonOptionStore, UnreadableIniFileRaises) {
    TTempConfigHome home;
    TMysqlDBLogonOption option;
    try {
        // A folder path cannot be read as a file, so EInOutError is raised, and its message starts
        // with the path.
        option.LoadFromIni(home.Path(), QStringLiteral("SourceDB")); // a folder, not a file
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot read \"") + home.Path())) << e.what();
    }
}

// Each message starts with the session file and the section, then names the key and its value; the
// password value itself, "tiger", never appears in it.
TEST(LogonOptionStore, IniValuesThatCannotBeUsedNameTheirKeyAndNeverThePassword) {
    TTempConfigHome home;
    const QString file = home.Path() + QStringLiteral("/bad.ini");
    const struct {
        const char* section;
        QString message; // after the file and section
    } cases[] = {
        {"[S]\nPassword=tiger\nPasswordEncrypted=1\n",
         "PasswordEncrypted=1 says Password is enciphered, but its value is not enciphered text (hexadecimal "
         "digits). Store the enciphered password, or set PasswordEncrypted=0 when the value is the password "
         "itself."},
        {"[S]\nUseSSH=1\nSSHPassword=tiger\nSSHPasswordEncrypted=1\n",
         "SSHPasswordEncrypted=1 says SSHPassword is enciphered, but its value is not enciphered text "
         "(hexadecimal digits). Store the enciphered password, or set SSHPasswordEncrypted=0 when the value "
         "is "
         "the password itself."},
        {"[S]\nPort=0\n", "Port=0 is not valid; expected a port number from 1 to 65535."},
        {"[S]\nUseSSH=1\nSSHPort=twenty-two\n",
         "SSHPort=twenty-two is not valid; expected a port number from 1 to 65535."},
    };
    for (const auto& c : cases) {
        QFile f(file);
        // Truncate leaves each case with only its own section, so no key from an earlier case is
        // read.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.section);
        f.close();
        TMysqlDBLogonOption option;
        try {
            option.LoadFromIni(file, QStringLiteral("S"));
            ADD_FAILURE() << "no error: " << c.section;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Session file \"" + file + "\" [S]: " + c.message);
            EXPECT_FALSE(e.Message().contains(QStringLiteral("tiger")));
        }
    }
    // A password that is enciphered text still reads back.
    {
        // Erasing the section drops the keys of the last bad case before a valid enciphered
        // password is written.
        TMyIniFile ini(file);
        ini.EraseSection(QStringLiteral("S"));
        ini.WriteString(QStringLiteral("S"), QStringLiteral("PasswordEncrypted"), QStringLiteral("1"));
        ini.WriteString(QStringLiteral("S"), QStringLiteral("Password"),
                        EncryptPassword(QStringLiteral("tiger")));
    }
    TMysqlDBLogonOption option;
    option.LoadFromIni(file, QStringLiteral("S"));
    EXPECT_EQ(option.Password, QStringLiteral("tiger"));

    // A misspelt Oracle mode is refused; the known ones in any case are kept.
    TOracleDBLogonOption oracle;
    {
        TMyIniFile ini(file);
        // The mode is matched in any case but kept as written, "SysDBA", not lowered.
        ini.WriteString(QStringLiteral("S"), QStringLiteral("Mode"), QStringLiteral("SysDBA"));
    }
    oracle.LoadFromIni(file, QStringLiteral("S"));
    EXPECT_EQ(oracle.Mode, QStringLiteral("SysDBA"));
    {
        TMyIniFile ini(file);
        ini.WriteString(QStringLiteral("S"), QStringLiteral("Mode"), QStringLiteral("sysdab"));
    }
    // A misspelt mode raises and lists the three accepted names.
    try {
        oracle.LoadFromIni(file, QStringLiteral("S"));
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Session file \"" + file +
                                   "\" [S]: Mode=sysdab is not valid; expected normal, sysdba, sysoper.");
    }
}
