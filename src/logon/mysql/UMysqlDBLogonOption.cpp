/*
 * Turns the MySQL logon fields into connection settings, startup parameters, registry values and
 * ini values, and reads them back from each of these sources. Server, Port, Username, Password,
 * Database and UseUnicode are held as text. Port becomes an integer only when it is applied to a
 * connection or written to the registry, and text that does not parse falls back to DefaultPort.
 * After a connect, AfterConnect reads the server's max_allowed_packet. When the value is below
 * WantedMaxAllowedPacket it tries to raise it globally and then reconnects, so that the session
 * uses the new value.
 */
#include "logon/mysql/UMysqlDBLogonOption.h"

#include "core/UException.h"
#include "core/ULog.h"
#include "core/UMyIniFile.h"
#include "core/URegistryUtil.h"
#include "core/UStringList.h"
#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"
#include "logon/ULogonIniUtil.h"
#include "logon/USSHConnection.h"

namespace {
// Stores the message and returns false, so each check in Validate can end with a single return
// statement.
bool Fail(QString& errorMessage, const char* message) {
    errorMessage = QString::fromLatin1(message);
    return false;
}
} // namespace

bool TMysqlDBLogonOption::Validate() {
    // Checks run in this order and stop at the first empty field, so only one message is reported
    // at a time; Database may be left empty.
    if (Username.isEmpty()) {
        return Fail(ErrorMessage, "Please enter Username.");
    }
    if (Password.isEmpty()) {
        return Fail(ErrorMessage, "Please enter Password.");
    }
    if (Server.isEmpty()) {
        return Fail(ErrorMessage, "Please enter Server (hostname or ip).");
    }
    if (Port.isEmpty()) {
        return Fail(ErrorMessage, "Please enter Port.");
    }
    return true;
}

void TMysqlDBLogonOption::LoadFromParams(const TStringList& params) {
    // Each field is read under both a "mysql_" key and a plain key; the prefixed keys match the
    // ones GetParamsText writes, so its text can be loaded back here.
    Username = ParamValue(params, QStringLiteral("mysql_username"), QStringLiteral("username"));
    Password = ParamValue(params, QStringLiteral("mysql_password"), QStringLiteral("password"));
    Server = ParamValue(params, QStringLiteral("mysql_server"), QStringLiteral("server"));
    Database = ParamValue(params, QStringLiteral("mysql_database"), QStringLiteral("database"));
    Port = ParamValue(params, QStringLiteral("mysql_port"), QStringLiteral("port"));
    // Lower-cased here, so a parameter of "True" is stored as "true".
    UseUnicode = ParamValue(params, QStringLiteral("mysql_unicode"), QStringLiteral("unicode")).toLower();
}

QString TMysqlDBLogonOption::GetParamsText() const {
    return ParamText(QStringLiteral("mysql_username"), Username) +
           ParamText(QStringLiteral("mysql_password"), Password) +
           ParamText(QStringLiteral("mysql_server"), Server) +
           ParamText(QStringLiteral("mysql_database"), Database) +
           ParamText(QStringLiteral("mysql_port"), Port) +
           ParamText(QStringLiteral("mysql_unicode"), UseUnicode);
}

void TMysqlDBLogonOption::LoadFromConnection(const TUniConnection& connection) {
    Server = connection.Server;
    // The connection keeps the port as an integer; 3307 becomes the text "3307".
    Port = QString::number(connection.Port);
    Username = connection.Username;
    Password = connection.Password;
    Database = connection.Database;
    UseUnicode = connection.SpecificOptions.Values(QStringLiteral("UseUnicode"));
}

void TMysqlDBLogonOption::LoadFromConnectionAndTunnel(const TUniConnection& connection,
                                                      const TSSHConnection& tunnel) {
    // The base class loads the fields first; only after that is Port replaced, and only while the
    // tunnel is connected, because the connection's own port is then the tunnel's local end.
    TDBLogonOption::LoadFromConnectionAndTunnel(connection, tunnel);
    if (tunnel.Connected()) {
        Port = QString::number(tunnel.DestPort);
    }
}

QString TMysqlDBLogonOption::GetConnectionCaption(const TUniConnection& connection) const {
    if (!UseSSH) {
        return TDBLogonOption::GetConnectionCaption(connection);
    }
    return QStringLiteral("SSH ") + Username + QLatin1Char('@') + SSHOption.SSHHost + QLatin1Char(':') +
           Port + QLatin1Char(':') + Database;
}

void TMysqlDBLogonOption::ApplyToConnection(TUniConnection& connection) const {
    bool ok = false;
    // Blanks are trimmed before parsing: " 3307 " gives 3307, while "" or "abc" leaves ok false
    // and the connection gets 3306.
    const int port = Port.trimmed().toInt(&ok);
    connection.Server = Server;
    connection.Port = ok ? port : DefaultPort;
    connection.Username = Username;
    connection.Password = Password;
    connection.Database = Database;
    connection.SpecificOptions.SetValues(QStringLiteral("UseUnicode"), UseUnicode);
}

qint64 TMysqlDBLogonOption::ReadMaxAllowedPacket(TUniConnection& connection) {
    try {
        TUniQuery query;
        query.Connection = &connection;
        // The first row's second column (index 1) holds the value as text; text that is not a
        // number makes toLongLong return 0.
        query.SetSQL(QStringLiteral("SHOW VARIABLES LIKE '%max_allowed_packet%'"));
        query.Open();
        // An empty result or one with fewer than two columns counts as unreadable and gives 0, the
        // same as a failing query.
        if (query.Eof() || query.FieldCount() < 2) {
            return 0;
        }
        return query.Fields(1)->AsString().trimmed().toLongLong();
    } catch (const std::exception&) {
        return 0;
    }
}

void TMysqlDBLogonOption::RaiseMaxAllowedPacket(TUniConnection& connection) const {
    const qint64 value = ReadMaxAllowedPacket(connection);
    // An unreadable value (0) is always below the wanted size, so a raise is still tried; e.g.
    // 67108864 (64 MiB) < 524288000 leads to "set global max_allowed_packet = 524288000".
    if (value >= WantedMaxAllowedPacket) {
        return;
    }
    TLogger* log = TLog::GetGlobalLogger();
    try {
        connection.ExecSQL(QStringLiteral("set global max_allowed_packet = ") +
                           QString::number(WantedMaxAllowedPacket));
        log->Debug(QStringLiteral("set max_allowed_packet to ") + QString::number(WantedMaxAllowedPacket));
    } catch (const std::exception& e) {
        log->Debug(QStringLiteral("max_allowed_packet system value: ") + QString::number(value));
        log->Debug(QStringLiteral("max_allowed_packet set exception: ") + ExceptionMessage(e));
    }
}

void TMysqlDBLogonOption::AfterConnect(TUniConnection& connection) {
    // Without a live connection there is nothing to query or reconnect.
    if (!connection.Connected()) {
        return;
    }
    // The reconnect below happens whether or not the raise succeeded or was needed.
    RaiseMaxAllowedPacket(connection);
    // A new global value only reaches new sessions.
    connection.Disconnect();
    connection.Connect();
}

void TMysqlDBLogonOption::ReadRegistryValues(const QString& key) {
    TDBLogonOption::ReadRegistryValues(key);
    // These overrides do not read or write Password; only the fields shown here plus whatever the
    // base class handles are stored.
    Server = ReadRegText(key, QStringLiteral("Server"));
    // The registry keeps Port as an integer, with 3306 when the value is absent.
    Port = QString::number(ReadRegInteger(key, QStringLiteral("Port"), DefaultPort));
    Username = ReadRegText(key, QStringLiteral("Username"));
    Database = ReadRegText(key, QStringLiteral("Database"));
}

void TMysqlDBLogonOption::WriteRegistryValues(const QString& key) const {
    TDBLogonOption::WriteRegistryValues(key);
    bool ok = false;
    const int port = Port.trimmed().toInt(&ok);
    WriteRegString(key, QStringLiteral("Server"), Server);
    // An unparsable Port is written as 3306, so the registry never receives text that is not a
    // number.
    WriteRegInteger(key, QStringLiteral("Port"), ok ? port : DefaultPort);
    WriteRegString(key, QStringLiteral("Username"), Username);
    WriteRegString(key, QStringLiteral("Database"), Database);
}

void TMysqlDBLogonOption::ReadIniValues(const TMyIniFile& ini, const QString& section) {
    TDBLogonOption::ReadIniValues(ini, section);
    Server = ini.ReadString(section, QStringLiteral("Server"));
    // Unlike the registry, the ini keeps Port as text; "3306" is the default given to ReadIniPort.
    Port = ReadIniPort(ini, section, QStringLiteral("Port"), QStringLiteral("3306"));
    Username = ini.ReadString(section, QStringLiteral("Username"));
    Database = ini.ReadString(section, QStringLiteral("Database"));
}

void TMysqlDBLogonOption::WriteIniValues(TMyIniFile& ini, const QString& section) const {
    TDBLogonOption::WriteIniValues(ini, section);
    ini.WriteString(section, QStringLiteral("Server"), Server);
    ini.WriteString(section, QStringLiteral("Port"), Port);
    ini.WriteString(section, QStringLiteral("Username"), Username);
    ini.WriteString(section, QStringLiteral("Database"), Database);
}
