/*
 * Implements the part of a database logon option that every database shares: the registry key, a
 * description, the connection caption, and storage of the Unicode and SSH settings. Each read and
 * write lets the base class handle its own values first, then stores UseUnicode and UseSSH. It
 * touches the SSH fields only when UseSSH is set, so an entry without SSH keeps no tunnel
 * settings. Loading from or applying to a live connection handles the tunnel before the
 * connection.
 */
#include "logon/UDBLogonOption.h"

#include "core/UMyIniFile.h"
#include "core/URegistryUtil.h"
#include "core/UTextUtil.h"
#include "dac/UUniConnection.h"
#include "logon/USSHConnection.h"

// Two type names are replaced by a different registry word; any other type name is used as it
// stands, so type "Foo" gives a key ending in "FooList".
QString TDBLogonOption::GetRegistryKey() const {
    QString word = GetDBType();
    if (word == QLatin1String("PostgreSQL")) {
        word = QStringLiteral("Postgres");
    } else if (word == QLatin1String("SQL Server")) {
        word = QStringLiteral("SqlServer");
    }
    return QStringLiteral("Software\\Corvalen\\") + word + QStringLiteral("List");
}

QString TDBLogonOption::GetDescription() const {
    // UseUnicode is already text and goes in unchanged; only UseSSH needs BoolToText.
    return QStringLiteral("DBType: %1, UseSSH: %2, UseUnicode: %3")
        .arg(GetDBType(), BoolToText(UseSSH), UseUnicode);
}

void TDBLogonOption::LoadFromConnectionAndTunnel(const TUniConnection& connection,
                                                 const TSSHConnection& tunnel) {
    // UseSSH follows whether the tunnel is connected at this moment, not any stored setting.
    UseSSH = tunnel.Connected();
    SSHOption.LoadFromTunnel(tunnel);
    LoadFromConnection(connection);
}

// The tunnel fields go in before the connection's own settings.
void TDBLogonOption::ApplyToConnectionAndTunnel(TUniConnection& connection, TSSHConnection& tunnel) const {
    SSHOption.ApplyToTunnel(tunnel);
    ApplyToConnection(connection);
}

void TDBLogonOption::AttachConnection(TUniConnection& /*connection*/) {}

void TDBLogonOption::AfterConnect(TUniConnection& /*connection*/) {}

// Example: user "u", server "h", port 5432 and database "d" give "u@h:5432:d". With port 0 and an
// empty database, the result is "u@h:", which is trimmed to "u@h".
QString TDBLogonOption::GetConnectionCaption(const TUniConnection& connection) const {
    QString caption;
    if (!connection.Username.isEmpty()) {
        caption += connection.Username + QLatin1Char('@');
    }
    if (!connection.Server.isEmpty()) {
        caption += connection.Server + QLatin1Char(':');
    }
    if (connection.Port > 0) {
        caption += QString::number(connection.Port) + QLatin1Char(':');
    }
    caption += connection.Database;
    // The trailing separator is left only when Database is empty. Only that last colon is removed;
    // the others still separate the parts.
    if (caption.endsWith(QLatin1Char(':'))) {
        caption.chop(1);
    }
    return caption;
}

void TDBLogonOption::ReadRegistryValues(const QString& key) {
    TLogonOption::ReadRegistryValues(key);
    // The registry holds a bool, which is turned back into the "True"/"False" text the field
    // keeps.
    UseUnicode = UnicodeText(ReadRegBool(key, QStringLiteral("UseUnicode")));
    UseSSH = ReadRegBool(key, QStringLiteral("UseSSH"));
    if (UseSSH) {
        SSHOption.LoadFromRegistry(key);
    }
}

void TDBLogonOption::WriteRegistryValues(const QString& key) const {
    TLogonOption::WriteRegistryValues(key);
    // Written from IsUnicode, so any letter case of "true" is saved as true.
    WriteRegBool(key, QStringLiteral("UseUnicode"), IsUnicode());
    WriteRegBool(key, QStringLiteral("UseSSH"), UseSSH);
    if (UseSSH) {
        SSHOption.SaveToRegistry(key);
    }
}

void TDBLogonOption::ReadIniValues(const TMyIniFile& ini, const QString& section) {
    TLogonOption::ReadIniValues(ini, section);
    // Read leniently: "True"/"False" as written here, "1"/"0" from hand-made files.
    UseUnicode = UnicodeText(ini.ReadBool(section, QStringLiteral("UseUnicode"), false));
    UseSSH = ini.ReadBool(section, QStringLiteral("UseSSH"), false);
    if (UseSSH) {
        SSHOption.LoadFromIni(ini, section);
    }
}

void TDBLogonOption::WriteIniValues(TMyIniFile& ini, const QString& section) const {
    TLogonOption::WriteIniValues(ini, section);
    // INI keeps the text exactly as held, while the registry stores a bool. DBType is written only
    // to INI.
    ini.WriteString(section, QStringLiteral("UseUnicode"), UseUnicode);
    ini.WriteBool(section, QStringLiteral("UseSSH"), UseSSH);
    ini.WriteString(section, QStringLiteral("DBType"), GetDBType());
    if (UseSSH) {
        SSHOption.SaveToIni(ini, section);
    }
}
