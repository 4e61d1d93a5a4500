/*
 * Maps the Oracle logon fields to and from a connection, startup parameters, the registry and an
 * ini file. The connection's Server text carries the whole target: either an alias or other
 * complete connect text, or host, port and SID/service joined with colons. GetConnectionServer
 * decides which of the two to send. LoadFromConnection splits a host:port:name text back into
 * Server, Port and Database, or keeps any other text whole under OCI Connect. Mode is stored in
 * lower case as normal/sysdba/sysoper and is converted to and from the connection's ConnectMode
 * names.
 */
#include "logon/oracle/UOracleDBLogonOption.h"

#include "core/UMyIniFile.h"
#include "core/URegistryUtil.h"
#include "core/UStringList.h"
#include "dac/UUniConnection.h"
#include "logon/ULogonIniUtil.h"

// Server and Port are not checked, because Database alone can be a complete connect text.
bool TOracleDBLogonOption::Validate() {
    if (Username.isEmpty()) {
        ErrorMessage = QStringLiteral("Please enter Username.");
        return false;
    }
    if (Password.isEmpty()) {
        ErrorMessage = QStringLiteral("Please enter Password.");
        return false;
    }
    if (Database.isEmpty()) {
        ErrorMessage = QStringLiteral("Please input Database");
        return false;
    }
    return true;
}

void TOracleDBLogonOption::LoadFromParams(const TStringList& params) {
    // Protocol, server and port are not parameters: the database text is the whole connect text
    // (an alias, host:port:SID or service, host:port/service, or a descriptor).
    Username = ParamValue(params, QStringLiteral("oracle_username"), QStringLiteral("username"));
    Password = ParamValue(params, QStringLiteral("oracle_password"), QStringLiteral("password"));
    Database = ParamValue(params, QStringLiteral("oracle_database"), QStringLiteral("database"));
    // Mode is lower-cased so that ModeToConnectMode and the stored values compare in one case.
    Mode = ParamValue(params, QStringLiteral("oracle_mode"), QStringLiteral("mode")).toLower();
    UseUnicode = ParamValue(params, QStringLiteral("oracle_unicode"), QStringLiteral("unicode")).toLower();
    // An absent unicode parameter becomes "False", so UseUnicode is never empty after loading from
    // parameters.
    if (UseUnicode.isEmpty()) {
        UseUnicode = QStringLiteral("False");
    }
}

QString TOracleDBLogonOption::GetParamsText() const {
    // The database parameter gets the full connect text rather than Database alone; because
    // LoadFromParams takes that text whole, host and port survive the round trip.
    return ParamText(QStringLiteral("oracle_username"), Username) +
           ParamText(QStringLiteral("oracle_password"), Password) +
           ParamText(QStringLiteral("oracle_database"), GetConnectionServer()) +
           ParamText(QStringLiteral("oracle_mode"), Mode) +
           ParamText(QStringLiteral("oracle_unicode"), UseUnicode);
}

QString TOracleDBLogonOption::GetComposedServer() const {
    // Under OCI Connect the Database text is already the alias; otherwise, for example, Server
    // "db1", Port "1521" and Database "ORCL" give "db1:1521:ORCL".
    if (Protocol == OciConnect) {
        return Database;
    }
    return Server + QLatin1Char(':') + Port + QLatin1Char(':') + Database;
}

bool TOracleDBLogonOption::IsCompleteConnectText(const QString& text) {
    // "db1:1521:ORCL" (two colons), "db1:1521/orcl" and "(DESCRIPTION=...)" count as complete;
    // "ORCL" and "db1:1521" do not.
    return text.count(QLatin1Char(':')) >= 2 || text.contains(QLatin1Char('/')) ||
           text.startsWith(QLatin1Char('('));
}

QString TOracleDBLogonOption::GetConnectionServer() const {
    // Without a host (a logon from parameters never has one) there is nothing to compose with: the
    // database text is the whole connect text, an alias included.
    if (IsCompleteConnectText(Database) || Server.trimmed().isEmpty()) {
        return Database;
    }
    return GetComposedServer();
}

QString TOracleDBLogonOption::ModeToConnectMode(const QString& mode) {
    // The comparison ignores case, so "SYSDBA" maps to "cmSysDBA"; empty or unknown text maps to
    // "cmNormal".
    const QString lower = mode.toLower();
    if (lower == QLatin1String("sysdba")) {
        return QStringLiteral("cmSysDBA");
    }
    if (lower == QLatin1String("sysoper")) {
        return QStringLiteral("cmSysOper");
    }
    return QStringLiteral("cmNormal");
}

QString TOracleDBLogonOption::ConnectModeToMode(const QString& connectMode) {
    // Matching here is case-sensitive, and any other text, including an empty option, reads back
    // as "normal"; this is the reverse of ModeToConnectMode for the three known modes.
    if (connectMode == QLatin1String("cmSysDBA")) {
        return QStringLiteral("sysdba");
    }
    if (connectMode == QLatin1String("cmSysOper")) {
        return QStringLiteral("sysoper");
    }
    return QStringLiteral("normal");
}

void TOracleDBLogonOption::ApplyToConnection(TUniConnection& connection) const {
    connection.Username = Username;
    connection.Password = Password;
    connection.Server = GetConnectionServer();
    TStringList& options = connection.SpecificOptions;
    // Set both ways: a connection reused for an alias logon must not stay in direct mode.
    const bool direct = connection.Server.count(QLatin1Char(':')) > 1;
    options.SetValues(QStringLiteral("Direct"), direct ? QStringLiteral("True") : QStringLiteral("False"));
    options.SetValues(QStringLiteral("UseUnicode"), UseUnicode);
    // CharLength is "0" for a unicode logon and "1" otherwise.
    options.SetValues(QStringLiteral("CharLength"), IsUnicode() ? QStringLiteral("0") : QStringLiteral("1"));
    options.SetValues(QStringLiteral("ConnectMode"), ModeToConnectMode(Mode));
}

void TOracleDBLogonOption::LoadFromConnection(const TUniConnection& connection) {
    Username = connection.Username;
    Password = connection.Password;
    const QString& server = connection.Server;
    // Only host:port:name splits into the direct fields; an alias, an Easy Connect text or a
    // descriptor stays whole.
    if (!server.contains(QLatin1Char(':')) || server.contains(QLatin1Char('/')) ||
        server.startsWith(QLatin1Char('('))) {
        Protocol = OciConnect;
        Database = server;
    } else {
        const QStringList parts = server.split(QLatin1Char(':'));
        Protocol = TcpConnect;
        Server = parts.value(0);
        Port = parts.value(1);
        // Everything after the second colon is rejoined, so extra colons stay inside Database.
        Database = parts.mid(2).join(QLatin1Char(':'));
    }
    Mode = ConnectModeToMode(connection.SpecificOptions.Values(QStringLiteral("ConnectMode")));
    UseUnicode = connection.SpecificOptions.Values(QStringLiteral("UseUnicode"));
}

void TOracleDBLogonOption::ReadRegistryValues(const QString& key) {
    TDBLogonOption::ReadRegistryValues(key);
    // Password is not read or written by these overrides; Port is stored as text here, unlike the
    // MySQL option.
    Username = ReadRegText(key, QStringLiteral("Username"));
    Protocol = ReadRegText(key, QStringLiteral("Protocol"));
    Server = ReadRegText(key, QStringLiteral("Server"));
    Port = ReadRegText(key, QStringLiteral("Port"));
    Database = ReadRegText(key, QStringLiteral("Database"));
    Mode = ReadRegText(key, QStringLiteral("Mode"));
}

void TOracleDBLogonOption::WriteRegistryValues(const QString& key) const {
    TDBLogonOption::WriteRegistryValues(key);
    WriteRegString(key, QStringLiteral("Username"), Username);
    WriteRegString(key, QStringLiteral("Protocol"), Protocol);
    WriteRegString(key, QStringLiteral("Server"), Server);
    WriteRegString(key, QStringLiteral("Port"), Port);
    WriteRegString(key, QStringLiteral("Database"), Database);
    WriteRegString(key, QStringLiteral("Mode"), Mode);
}

void TOracleDBLogonOption::ReadIniValues(const TMyIniFile& ini, const QString& section) {
    TDBLogonOption::ReadIniValues(ini, section);
    Username = ini.ReadString(section, QStringLiteral("Username"));
    Protocol = ini.ReadString(section, QStringLiteral("Protocol"));
    Server = ini.ReadString(section, QStringLiteral("Server"));
    // "1521" is the default used when the ini has no usable port.
    Port = ReadIniPort(ini, section, QStringLiteral("Port"), QStringLiteral("1521"));
    Database = ini.ReadString(section, QStringLiteral("Database"));
    // A misspelt mode would log on as a normal user.
    Mode = ReadIniChoice(ini, section, QStringLiteral("Mode"),
                         {QStringLiteral("normal"), QStringLiteral("sysdba"), QStringLiteral("sysoper")});
}

void TOracleDBLogonOption::WriteIniValues(TMyIniFile& ini, const QString& section) const {
    TDBLogonOption::WriteIniValues(ini, section);
    ini.WriteString(section, QStringLiteral("Username"), Username);
    ini.WriteString(section, QStringLiteral("Protocol"), Protocol);
    ini.WriteString(section, QStringLiteral("Server"), Server);
    ini.WriteString(section, QStringLiteral("Port"), Port);
    ini.WriteString(section, QStringLiteral("Database"), Database);
    ini.WriteString(section, QStringLiteral("Mode"), Mode);
}
