// The SSH fields of a logon option in INI sections and registry entries: key names and order,
// enciphered passwords, and the values a missing key gives.

#include "core/UCryptUtil.h"
#include "core/UMyIniFile.h"
#include "core/URegistryUtil.h"
#include "logon/USSHConnectionOption.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {
// Section and registry entry names shared by all the tests in this file.
const QString Section = QStringLiteral("SourceDB");
const QString Entry = QStringLiteral("Software\\Corvalen\\MysqlList\\root@db:3306");

// The host, port 2222 and user are fixed. Only the save flag and the password vary between
// callers.
TSSHConnectionOption SampleOption(bool savePassword, const QString& password) {
    TSSHConnectionOption option;
    option.SSHHost = QStringLiteral("gate.example.org");
    option.SSHPort = 2222;
    option.SSHUserName = QStringLiteral("dba");
    option.SSHSavePassword = savePassword;
    option.SSHPassword = password;
    return option;
}

// Compares the five persisted fields. SSHPasswordEncrypted is checked separately, where a test
// cares about it.
void ExpectSameFields(const TSSHConnectionOption& actual, const TSSHConnectionOption& expected) {
    EXPECT_EQ(actual.SSHHost, expected.SSHHost);
    EXPECT_EQ(actual.SSHPort, expected.SSHPort);
    EXPECT_EQ(actual.SSHUserName, expected.SSHUserName);
    EXPECT_EQ(actual.SSHSavePassword, expected.SSHSavePassword);
    EXPECT_EQ(actual.SSHPassword, expected.SSHPassword);
}

TEST(SshConnectionOption, IniKeepsKeysInOrderAndPasswordEnciphered) {
    TTempConfigHome home;
    const QString file = home.Path() + QStringLiteral("/session.uld");
    // The password is kept whatever SSHSavePassword says; an empty one stays empty.
    for (const auto& [save, password] :
         {std::pair{false, QStringLiteral("s3cret pw")}, std::pair{true, QString()}}) {
        // Names each loop pass in failure output, since the two passes differ only in the flag and
        // the password.
        SCOPED_TRACE(password.toStdString());
        const TSSHConnectionOption written = SampleOption(save, password);
        {
            // The section is erased first so keys left by the previous pass cannot satisfy the
            // checks. The block scope ends that ini object before the file is opened again to
            // read.
            TMyIniFile ini(file);
            ini.EraseSection(Section);
            written.SaveToIni(ini, Section);
        }
        TMyIniFile ini(file);
        EXPECT_EQ(ini.ReadSection(Section),
                  QStringList({"SSHHost", "SSHPort", "SSHUserName", "SSHSavePassword", "SSHPasswordEncrypted",
                               "SSHPassword"}));
        // The flag is written as "1" even when the password is empty.
        EXPECT_EQ(ini.ReadString(Section, "SSHPasswordEncrypted"), QStringLiteral("1"));
        const QString stored = ini.ReadString(Section, "SSHPassword");
        EXPECT_EQ(stored.isEmpty(), password.isEmpty());
        // The stored text must not contain the plain password. The check is skipped for the empty
        // password, because any string contains an empty one.
        EXPECT_FALSE(!password.isEmpty() && stored.contains(password));
        EXPECT_EQ(DecryptPassword(stored), password);

        TSSHConnectionOption read;
        read.LoadFromIni(ini, Section);
        ExpectSameFields(read, written);
        EXPECT_TRUE(read.SSHPasswordEncrypted);
    }
}

TEST(SshConnectionOption, IniMissingKeysAndPlainPassword) {
    TTempConfigHome home;
    TMyIniFile ini(home.Path() + QStringLiteral("/session.uld"));
    ini.WriteString(Section, QStringLiteral("SSHPassword"), QStringLiteral("plain"));
    // Starts from non-default values, so the test shows that missing keys reset the fields to port
    // 22, an empty host and save off, instead of keeping the old values.
    TSSHConnectionOption read = SampleOption(true, QStringLiteral("old"));
    read.LoadFromIni(ini, Section);
    EXPECT_EQ(read.SSHPort, 22);
    EXPECT_EQ(read.SSHHost, QString());
    EXPECT_FALSE(read.SSHSavePassword);
    EXPECT_FALSE(read.SSHPasswordEncrypted);
    EXPECT_EQ(read.SSHPassword, QStringLiteral("plain")); // not marked enciphered: taken unchanged
}

TEST(SshConnectionOption, RegistryKeepsPasswordOnlyWhenSaved) {
    TTempConfigHome home;
    // Unlike INI sections, the registry keeps the password only when SSHSavePassword is set. The
    // SSHPassword value name is still written, just empty.
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save);
        // Cleared each pass so values from the previous pass cannot pass the checks.
        DeleteRegKey(Entry);
        SampleOption(save, QStringLiteral("s3cret")).SaveToRegistry(Entry);
        EXPECT_EQ(RegValueNames(Entry), QStringList({"SSHHost", "SSHPort", "SSHUserName", "SSHSavePassword",
                                                     "SSHPasswordEncrypted", "SSHPassword"}));
        EXPECT_EQ(ReadRegInteger(Entry, QStringLiteral("SSHPort"), 0), 2222);
        const QString stored = ReadRegString(Entry, QStringLiteral("SSHPassword"));
        EXPECT_EQ(stored.isEmpty(), !save);
        EXPECT_FALSE(stored.contains(QStringLiteral("s3cret")));

        TSSHConnectionOption read;
        read.LoadFromRegistry(Entry);
        // Without saving, the loaded password is empty while the other fields round-trip.
        ExpectSameFields(read, SampleOption(save, save ? QStringLiteral("s3cret") : QString()));
    }
}

TEST(SshConnectionOption, RegistryMissingValues) {
    TTempConfigHome home;
    // Only a plain SSHPassword value exists. The other fields fall back to their defaults, and the
    // password is taken as it is.
    WriteRegString(Entry, QStringLiteral("SSHPassword"), QStringLiteral("plain"));
    TSSHConnectionOption read;
    read.LoadFromRegistry(Entry);
    EXPECT_EQ(read.SSHPort, 22);
    EXPECT_FALSE(read.SSHSavePassword);
    EXPECT_FALSE(read.SSHPasswordEncrypted);
    EXPECT_EQ(read.SSHPassword, QStringLiteral("plain"));
    EXPECT_EQ(RegValueNames(Entry), QStringList({"SSHPassword"})); // reading creates nothing
}
} // namespace
