// Where the tunnel fields of a logon option go: between UseSSH (DBType in INI sections) and the
// database fields, only when UseSSH is set; and the caption of a MySQL logon through a tunnel.

#include "core/UCryptUtil.h"
#include "core/UMyIniFile.h"
#include "core/URegistryUtil.h"
#include "logon/mysql/UMysqlDBLogonOption.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {
// A MySQL logon with every tunnel field set to a non-default value, so a round trip that drops any
// of them shows up.
TMysqlDBLogonOption SampleTunnelled() {
    TMysqlDBLogonOption option;
    option.Username = QStringLiteral("root");
    option.Password = QStringLiteral("db-pw");
    option.Server = QStringLiteral("127.0.0.1");
    option.Port = QStringLiteral("3307");
    option.Database = QStringLiteral("sales");
    option.UseSSH = true;
    option.SSHOption.SSHHost = QStringLiteral("gate.example");
    option.SSHOption.SSHPort = 2222;
    option.SSHOption.SSHUserName = QStringLiteral("dba");
    option.SSHOption.SSHSavePassword = true;
    option.SSHOption.SSHPassword = QStringLiteral("ssh-pw");
    return option;
}

void ExpectSameTunnel(const TSSHConnectionOption& a, const TSSHConnectionOption& b) {
    EXPECT_EQ(a.SSHHost, b.SSHHost);
    EXPECT_EQ(a.SSHPort, b.SSHPort);
    EXPECT_EQ(a.SSHUserName, b.SSHUserName);
    EXPECT_EQ(a.SSHSavePassword, b.SSHSavePassword);
    EXPECT_EQ(a.SSHPassword, b.SSHPassword);
}

// The tunnel value names in the order the SSH option writes them. Tests splice this block into the
// logon's own key order.
const QStringList SSHNames = {
    "SSHHost", "SSHPort", "SSHUserName", "SSHSavePassword", "SSHPasswordEncrypted", "SSHPassword"};
} // namespace

TEST(SshLogonOption, RegistryPlacesTunnelFieldsAfterUseSSH) {
    TTempConfigHome home;
    const TMysqlDBLogonOption saved = SampleTunnelled();
    saved.SaveToRegistry(QStringLiteral("entry"));
    const QString key = QStringLiteral("Software\\Corvalen\\MysqlList\\entry");
    // In the registry the tunnel block comes straight after UseSSH and before the connection
    // fields. The save flag is spelled "Save Password" here.
    EXPECT_EQ(RegValueNames(key),
              QStringList({"Save Password", "PasswordEncrypted", "Password", "UseUnicode", "UseSSH"}) +
                  SSHNames + QStringList({"Server", "Port", "Username", "Database"}));
    // The tunnel password is stored enciphered, and DecryptPassword gives back the original.
    EXPECT_EQ(DecryptPassword(ReadRegString(key, QStringLiteral("SSHPassword"))), QStringLiteral("ssh-pw"));

    TMysqlDBLogonOption loaded;
    loaded.LoadFromRegistry(QStringLiteral("entry"));
    EXPECT_TRUE(loaded.UseSSH);
    ExpectSameTunnel(loaded.SSHOption, saved.SSHOption);
    EXPECT_EQ(loaded.Server, saved.Server);
}

TEST(SshLogonOption, IniPlacesTunnelFieldsAfterDBType) {
    TTempConfigHome home;
    const QString file = home.Path() + QStringLiteral("/session.uld");
    TMysqlDBLogonOption saved = SampleTunnelled();
    saved.SSHOption.SSHSavePassword = false; // INI sections keep the password anyway
    saved.SaveToIni(file, QStringLiteral("SourceDB"));
    const TMyIniFile ini(file);
    // INI sections add DBType after UseSSH, and the tunnel block follows DBType. Here the save
    // flag is spelled "SavePassword", without the space.
    EXPECT_EQ(
        ini.ReadSection(QStringLiteral("SourceDB")),
        QStringList({"SavePassword", "PasswordEncrypted", "Password", "UseUnicode", "UseSSH", "DBType"}) +
            SSHNames + QStringList({"Server", "Port", "Username", "Database"}));

    TMysqlDBLogonOption loaded;
    loaded.LoadFromIni(file, QStringLiteral("SourceDB"));
    EXPECT_TRUE(loaded.UseSSH);
    // The SSH password comes back even though SSHSavePassword was false when saving.
    ExpectSameTunnel(loaded.SSHOption, saved.SSHOption);
}

TEST(SshLogonOption, TunnelFieldsAreLeftOutWithoutUseSSH) {
    TTempConfigHome home;
    TMysqlDBLogonOption saved = SampleTunnelled();
    saved.UseSSH = false;
    saved.SaveToRegistry(QStringLiteral("entry"));
    saved.SaveToIni(home.Path() + QStringLiteral("/s.uld"), QStringLiteral("SourceDB"));
    // With UseSSH off, none of the six names is written to the registry entry or to the INI
    // section.
    for (const QString& name : SSHNames) {
        EXPECT_FALSE(RegValueExists(QStringLiteral("Software\\Corvalen\\MysqlList\\entry"), name));
        EXPECT_FALSE(
            TMyIniFile(home.Path() + QStringLiteral("/s.uld")).ValueExists(QStringLiteral("SourceDB"), name));
    }
}
