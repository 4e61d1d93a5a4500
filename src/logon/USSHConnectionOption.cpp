#include "logon/USSHConnectionOption.h"

#include "core/UCryptUtil.h"
#include "core/UMyIniFile.h"
#include "core/URegistryUtil.h"
#include "logon/ULogonIniUtil.h"
#include "logon/USSHConnection.h"

namespace {
QString StoredPassword(const QString& plain, bool keep) {
    return keep && !plain.isEmpty() ? EncryptPassword(plain) : QString();
}

QString ReadPassword(const QString& stored, bool encrypted) {
    return encrypted && !stored.isEmpty() ? DecryptPassword(stored) : stored;
}

// Checked first: reading a missing value would create it.
QString ReadRegText(const QString& keyPath, const QString& valueName) {
    return RegValueExists(keyPath, valueName) ? ReadRegString(keyPath, valueName) : QString();
}

// Registry booleans are integers; a missing value reads as false.
bool ReadRegBool(const QString& keyPath, const QString& valueName) {
    return ReadRegInteger(keyPath, valueName, 0) != 0;
}

void WriteRegBool(const QString& keyPath, const QString& valueName, bool value) {
    WriteRegInteger(keyPath, valueName, value ? 1 : 0);
}
} // namespace

void TSSHConnectionOption::Assign(const TSSHConnectionOption& other) {
    // Copies all six settings, the stored-form flag included.
    SSHHost = other.SSHHost;
    SSHPort = other.SSHPort;
    SSHUserName = other.SSHUserName;
    SSHSavePassword = other.SSHSavePassword;
    SSHPassword = other.SSHPassword;
    SSHPasswordEncrypted = other.SSHPasswordEncrypted;
}

void TSSHConnectionOption::SaveToRegistry(const QString& keyPath) const {
    WriteRegString(keyPath, QStringLiteral("SSHHost"), SSHHost);
    WriteRegInteger(keyPath, QStringLiteral("SSHPort"), SSHPort);
    WriteRegString(keyPath, QStringLiteral("SSHUserName"), SSHUserName);
    WriteRegBool(keyPath, QStringLiteral("SSHSavePassword"), SSHSavePassword);
    // Always true, because StoredPassword enciphers any non-empty password.
    WriteRegBool(keyPath, QStringLiteral("SSHPasswordEncrypted"), true);
    // Without SSHSavePassword an empty password is stored.
    WriteRegString(keyPath, QStringLiteral("SSHPassword"), StoredPassword(SSHPassword, SSHSavePassword));
}

void TSSHConnectionOption::LoadFromRegistry(const QString& keyPath) {
    SSHHost = ReadRegText(keyPath, QStringLiteral("SSHHost"));
    // A missing port gives DefaultSSHPort; unlike the INI path the value is not range checked.
    SSHPort = ReadRegInteger(keyPath, QStringLiteral("SSHPort"), DefaultSSHPort);
    SSHUserName = ReadRegText(keyPath, QStringLiteral("SSHUserName"));
    SSHSavePassword = ReadRegBool(keyPath, QStringLiteral("SSHSavePassword"));
    // Read before the password, which it decides whether to decipher.
    SSHPasswordEncrypted = ReadRegBool(keyPath, QStringLiteral("SSHPasswordEncrypted"));
    SSHPassword = ReadPassword(ReadRegText(keyPath, QStringLiteral("SSHPassword")), SSHPasswordEncrypted);
}

void TSSHConnectionOption::SaveToIni(TMyIniFile& ini, const QString& section) const {
    // The writes are bracketed here, since this method is handed an open file.
    ini.BeginUpdate();
    ini.WriteString(section, QStringLiteral("SSHHost"), SSHHost);
    ini.WriteInteger(section, QStringLiteral("SSHPort"), SSHPort);
    ini.WriteString(section, QStringLiteral("SSHUserName"), SSHUserName);
    ini.WriteBool(section, QStringLiteral("SSHSavePassword"), SSHSavePassword);
    ini.WriteBool(section, QStringLiteral("SSHPasswordEncrypted"), true);
    // Kept whatever SSHSavePassword says, since files must run unattended.
    ini.WriteString(section, QStringLiteral("SSHPassword"), StoredPassword(SSHPassword, true));
    ini.EndUpdate();
}

void TSSHConnectionOption::LoadFromIni(const TMyIniFile& ini, const QString& section) {
    SSHHost = ini.ReadString(section, QStringLiteral("SSHHost"));
    // The port is validated as text and then converted; a missing key gives DefaultSSHPort.
    SSHPort = ReadIniPort(ini, section, QStringLiteral("SSHPort"), QString::number(DefaultSSHPort)).toInt();
    SSHUserName = ini.ReadString(section, QStringLiteral("SSHUserName"));
    SSHSavePassword = ini.ReadBool(section, QStringLiteral("SSHSavePassword"), false);
    SSHPasswordEncrypted = ini.ReadBool(section, QStringLiteral("SSHPasswordEncrypted"), false);
    SSHPassword = ReadIniPassword(ini, section, QStringLiteral("SSHPassword"),
                                  QStringLiteral("SSHPasswordEncrypted"), SSHPasswordEncrypted);
}

void TSSHConnectionOption::LoadFromTunnel(const TSSHConnection& tunnel) {
    // Only the four logon values are copied; the save flags stay as they were.
    SSHHost = tunnel.SSHHost;
    SSHPort = tunnel.SSHPort;
    SSHUserName = tunnel.UserName;
    SSHPassword = tunnel.Password;
}

void TSSHConnectionOption::ApplyToTunnel(TSSHConnection& tunnel) const {
    // LocalPort and DestPort of the tunnel are left alone; they are not part of these settings.
    tunnel.SSHHost = SSHHost;
    tunnel.SSHPort = SSHPort;
    tunnel.UserName = SSHUserName;
    tunnel.Password = SSHPassword;
}
