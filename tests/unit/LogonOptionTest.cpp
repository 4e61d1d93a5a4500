// Command-line parameters, validation, texts and connection settings of the logon options.

#include "core/UStringList.h"
#include "dac/UUniConnection.h"
#include "logon/mysql/UMysqlDBLogonOption.h"
#include "logon/oracle/UOracleDBLogonOption.h"

#include <gtest/gtest.h>

namespace {
// Wraps name=value lines as a TStringList, the form LoadFromParams reads.
TStringList Params(const QStringList& lines) {
    return TStringList(lines);
}
} // namespace

// Names with the mysql_ prefix win over the generic ones, values are trimmed, and oracle_ names
// are ignored; "TRUE" is stored lowered.
TEST(LogonOption, MysqlParamsPreferSpecificNames) {
    TMysqlDBLogonOption option;
    option.LoadFromParams(Params({"username=generic", "mysql_username= root ", "password=pw",
                                  "mysql_password=", "server=h1", "mysql_database=db", "database=other",
                                  "port=3310", "mysql_unicode=TRUE", "oracle_username=scott"}));
    EXPECT_EQ(option.Username, QStringLiteral("root"));
    EXPECT_EQ(option.Password, QStringLiteral("pw")); // empty specific value falls back
    EXPECT_EQ(option.Server, QStringLiteral("h1"));
    EXPECT_EQ(option.Database, QStringLiteral("db"));
    EXPECT_EQ(option.Port, QStringLiteral("3310"));
    EXPECT_EQ(option.UseUnicode, QStringLiteral("true"));
    // GetParamsText writes each value with the mysql_ prefix, a leading blank and quotes,
    // whichever name it was read from.
    EXPECT_EQ(option.GetParamsText(), QStringLiteral(" mysql_username=\"root\" mysql_password=\"pw\""
                                                     " mysql_server=\"h1\" mysql_database=\"db\""
                                                     " mysql_port=\"3310\" mysql_unicode=\"true\""));
}

// Oracle parameters give no server or port, so Protocol and Server keep what was set, and Port
// comes out as 1521, not the port=1 given. Mode is lowered, and with no oracle_unicode parameter
// UseUnicode becomes "False".
TEST(LogonOption, OracleParamsLeaveProtocolServerAndPortAlone) {
    TOracleDBLogonOption option;
    option.Protocol = TOracleDBLogonOption::OciConnect;
    option.Server = QStringLiteral("keep");
    option.LoadFromParams(Params({"oracle_username=scott", "password=tiger", "database=h:1521:ORCL",
                                  "oracle_mode=SYSDBA", "server=ignored", "port=1"}));
    EXPECT_EQ(option.Username, QStringLiteral("scott"));
    EXPECT_EQ(option.Password, QStringLiteral("tiger"));
    EXPECT_EQ(option.Database, QStringLiteral("h:1521:ORCL"));
    EXPECT_EQ(option.Mode, QStringLiteral("sysdba"));
    EXPECT_EQ(option.UseUnicode, QStringLiteral("False"));
    EXPECT_EQ(option.Protocol, TOracleDBLogonOption::OciConnect);
    EXPECT_EQ(option.Server, QStringLiteral("keep"));
    EXPECT_EQ(option.Port, QStringLiteral("1521"));
    EXPECT_EQ(option.GetParamsText(), QStringLiteral(" oracle_username=\"scott\" oracle_password=\"tiger\""
                                                     " oracle_database=\"h:1521:ORCL\" oracle_mode=\"sysdba\""
                                                     " oracle_unicode=\"False\""));
}

// With TCP the database text is composed as server:port:database, 1522 here, and a mode never set
// is written as "normal".
TEST(LogonOption, OracleParamsTextComposesServer) {
    TOracleDBLogonOption option;
    option.Username = QStringLiteral("u");
    option.Password = QStringLiteral("p");
    option.Protocol = TOracleDBLogonOption::TcpConnect;
    option.Server = QStringLiteral("h");
    option.Port = QStringLiteral("1522");
    option.Database = QStringLiteral("SID");
    EXPECT_EQ(option.GetParamsText(), QStringLiteral(" oracle_username=\"u\" oracle_password=\"p\""
                                                     " oracle_database=\"h:1522:SID\" oracle_mode=\"normal\""
                                                     " oracle_unicode=\"True\""));
    // What the text gives back logs on to the same server.
    TOracleDBLogonOption reread;
    // Only the composed database is loaded, yet it gives the same connection server as the option
    // with separate fields.
    TStringList params;
    params.SetValues(QStringLiteral("oracle_database"), QStringLiteral("h:1522:SID"));
    reread.LoadFromParams(params);
    EXPECT_EQ(reread.GetConnectionServer(), option.GetConnectionServer());
}

TEST(LogonOption, OracleDatabaseParameterIsTheWholeConnectText) {
    const QString descriptor = QStringLiteral(
        "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=dbhost)(PORT=1521))(CONNECT_DATA=(SERVICE_NAME=pdb)))");
    struct TCase {
        QString database;
        QString direct;
    };
    // Only the host:port:SID form turns Direct on; an alias, an Easy Connect text with a slash,
    // and a full descriptor all go through with Direct off, each passed as the connection server
    // unchanged.
    const TCase cases[] = {
        {"ORCL", "False"},            // TNS alias
        {"dbhost:1521:ORCL", "True"}, // host:port:SID or service
        {"dbhost:1521/pdb", "False"}, // Easy Connect
        {"dbhost/pdb", "False"},
        {descriptor, "False"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.database.toStdString());
        TOracleDBLogonOption option;
        option.LoadFromParams(Params({"oracle_database=" + c.database}));
        TUniConnection connection;
        option.ApplyToConnection(connection);
        EXPECT_EQ(connection.Server, c.database);
        EXPECT_EQ(connection.SpecificOptions.Values(QStringLiteral("Direct")), c.direct);
        // A dialog logon read back from its connection keeps the same text, and so do its parameters.
        TOracleDBLogonOption reread;
        reread.LoadFromConnection(connection);
        EXPECT_EQ(reread.GetConnectionServer(), c.database);
        EXPECT_TRUE(reread.GetParamsText().contains("oracle_database=\"" + c.database + "\""));
    }

    // The parameters of an alias logon made in the dialog log on by that alias again.
    TOracleDBLogonOption alias;
    // An OCI alias logon ignores its server h, so its connection server is just the alias, the
    // same as the parameters give.
    alias.Protocol = TOracleDBLogonOption::OciConnect;
    alias.Server = QStringLiteral("h");
    alias.Database = QStringLiteral("SALES");
    TOracleDBLogonOption fromParams;
    fromParams.LoadFromParams(Params({"oracle_database=SALES"}));
    EXPECT_EQ(fromParams.GetConnectionServer(), alias.GetConnectionServer());
    // A complete connect text typed as the database of a direct logon is not composed again.
    alias.Protocol = TOracleDBLogonOption::TcpConnect;
    alias.Database = QStringLiteral("dbhost:1521/pdb");
    EXPECT_EQ(alias.GetConnectionServer(), QStringLiteral("dbhost:1521/pdb"));
}

// Validate returns true only when ErrorMessage stays empty, and it reports the first missing field
// in the order username, password, server, port.
TEST(LogonOption, ValidateStopsAtFirstMissingField) {
    struct TCase {
        QString username, password, server, port, expected;
    };
    const TCase mysqlCases[] = {
        {"", "", "", "", "Please enter Username."},
        {"u", "", "", "", "Please enter Password."},
        {"u", "p", "", "", "Please enter Server (hostname or ip)."},
        {"u", "p", "h", "", "Please enter Port."},
        {"u", "p", "h", "3306", ""},
    };
    for (const TCase& c : mysqlCases) {
        TMysqlDBLogonOption option;
        option.Username = c.username;
        option.Password = c.password;
        option.Server = c.server;
        option.Port = c.port;
        EXPECT_EQ(option.Validate(), c.expected.isEmpty()) << c.expected.toStdString();
        EXPECT_EQ(option.ErrorMessage, c.expected);
    }
    // Oracle needs no server or port; the database field is checked third, and its message is
    // worded differently.
    const TCase oracleCases[] = {
        {"", "p", "ORCL", "", "Please enter Username."},
        {"u", "", "ORCL", "", "Please enter Password."},
        {"u", "p", "", "", "Please input Database"},
        {"u", "p", "ORCL", "", ""},
    };
    for (const TCase& c : oracleCases) {
        TOracleDBLogonOption option;
        option.Username = c.username;
        option.Password = c.password;
        option.Database = c.server;
        EXPECT_EQ(option.Validate(), c.expected.isEmpty()) << c.expected.toStdString();
        EXPECT_EQ(option.ErrorMessage, c.expected);
    }
}

TEST(LogonOption, Descriptions) {
    TMysqlDBLogonOption mysql;
    // UseSSH prints as 0 for false and -1 for true, and UseUnicode is printed as stored; a new
    // MySQL option starts with "True".
    EXPECT_EQ(mysql.GetDescription(), QStringLiteral("DBType: Mysql, UseSSH: 0, UseUnicode: True"));
    TOracleDBLogonOption oracle;
    oracle.UseSSH = true;
    oracle.UseUnicode = QStringLiteral("false");
    EXPECT_EQ(oracle.GetDescription(), QStringLiteral("DBType: Oracle, UseSSH: -1, UseUnicode: false"));
    EXPECT_EQ(oracle.GetLogonTypeName(), QStringLiteral("Oracle"));
}

TEST(LogonOption, MysqlConnectionSettingsBothWays) {
    TMysqlDBLogonOption option;
    option.Server = QStringLiteral("h");
    // "x1" is not a number, so the connection gets the default port 3306.
    option.Port = QStringLiteral("x1");
    option.Username = QStringLiteral("u");
    option.Password = QStringLiteral("p");
    option.Database = QStringLiteral("d");
    option.UseUnicode = QStringLiteral("True");
    TUniConnection connection;
    option.ApplyToConnection(connection);
    EXPECT_EQ(connection.Server, QStringLiteral("h"));
    EXPECT_EQ(connection.Port, 3306); // not a number
    EXPECT_EQ(connection.Username, QStringLiteral("u"));
    EXPECT_EQ(connection.Password, QStringLiteral("p"));
    EXPECT_EQ(connection.Database, QStringLiteral("d"));
    EXPECT_EQ(connection.SpecificOptions.Values(QStringLiteral("UseUnicode")), QStringLiteral("True"));

    // The port is changed on the connection to show that LoadFromConnection reads it back as text,
    // "3310".
    connection.Port = 3310;
    TMysqlDBLogonOption reread;
    reread.LoadFromConnection(connection);
    EXPECT_EQ(reread.Server, QStringLiteral("h"));
    EXPECT_EQ(reread.Port, QStringLiteral("3310"));
    EXPECT_EQ(reread.Password, QStringLiteral("p"));
    EXPECT_EQ(reread.Database, QStringLiteral("d"));
    EXPECT_EQ(reread.UseUnicode, QStringLiteral("True"));
}

TEST(LogonOption, OracleConnectionSettings) {
    struct TCase {
        QString protocol, database, mode, unicode;
        QString server, direct, charLength, connectMode;
    };
    // TCP or an empty protocol composes server:port:database, OCI passes the alias, and a
    // host:port:SID database is used as it is under any protocol. CharLength is 0 when UseUnicode
    // reads true in any case and 1 otherwise, including empty; an unknown mode such as "other"
    // maps to cmNormal.
    const TCase cases[] = {
        {"OCI Connect", "ORCL_ALIAS", "Normal", "True", "ORCL_ALIAS", "False", "0", "cmNormal"},
        {"TCP/IP Connect", "ORCL", "SYSDBA", "false", "h:1522:ORCL", "True", "1", "cmSysDBA"},
        // An empty protocol counts as direct.
        {"", "ORCL", "sysoper", "TRUE", "h:1522:ORCL", "True", "0", "cmSysOper"},
        // host:port:SID in the database connects directly whatever the protocol.
        {"OCI Connect", "db:1521:XE", "other", "", "db:1521:XE", "True", "1", "cmNormal"},
        {"TCP/IP Connect", "db:1521:XE", "normal", "True", "db:1521:XE", "True", "0", "cmNormal"},
    };
    for (const TCase& c : cases) {
        TOracleDBLogonOption option;
        option.Protocol = c.protocol;
        option.Server = QStringLiteral("h");
        option.Port = QStringLiteral("1522");
        option.Database = c.database;
        option.Mode = c.mode;
        option.UseUnicode = c.unicode;
        option.Username = QStringLiteral("scott");
        TUniConnection connection;
        // Direct is preset to True so the OCI case shows that ApplyToConnection turns it off
        // again.
        connection.SpecificOptions.SetValues(QStringLiteral("Direct"), QStringLiteral("True")); // from before
        option.ApplyToConnection(connection);
        const TStringList& o = connection.SpecificOptions;
        SCOPED_TRACE(c.database.toStdString());
        EXPECT_EQ(connection.Server, c.server);
        EXPECT_EQ(connection.Username, QStringLiteral("scott"));
        EXPECT_EQ(o.Values(QStringLiteral("Direct")), c.direct);
        EXPECT_EQ(o.Values(QStringLiteral("CharLength")), c.charLength);
        EXPECT_EQ(o.Values(QStringLiteral("ConnectMode")), c.connectMode);
        EXPECT_EQ(o.Values(QStringLiteral("UseUnicode")), c.unicode);
    }
}

TEST(LogonOption, OracleSettingsReadBackFromConnection) {
    TUniConnection connection;
    connection.Username = QStringLiteral("scott");
    connection.Password = QStringLiteral("tiger");
    // A host:port:SID server is split into Server, Port and Database and means TCP; cmSysOper
    // reads back as "sysoper".
    connection.Server = QStringLiteral("h:1522:ORCL");
    connection.SpecificOptions.SetValues(QStringLiteral("ConnectMode"), QStringLiteral("cmSysOper"));
    connection.SpecificOptions.SetValues(QStringLiteral("UseUnicode"), QStringLiteral("True"));
    TOracleDBLogonOption option;
    option.LoadFromConnection(connection);
    EXPECT_EQ(option.Protocol, TOracleDBLogonOption::TcpConnect);
    EXPECT_EQ(option.Server, QStringLiteral("h"));
    EXPECT_EQ(option.Port, QStringLiteral("1522"));
    EXPECT_EQ(option.Database, QStringLiteral("ORCL"));
    EXPECT_EQ(option.Mode, QStringLiteral("sysoper"));
    EXPECT_EQ(option.Password, QStringLiteral("tiger"));
    EXPECT_TRUE(option.IsUnicode());

    // A plain alias server reads back as OCI with the alias as Database, and cmSysDBA reads back
    // as "sysdba".
    connection.Server = QStringLiteral("ALIAS");
    connection.SpecificOptions.SetValues(QStringLiteral("ConnectMode"), QStringLiteral("cmSysDBA"));
    option.LoadFromConnection(connection);
    EXPECT_EQ(option.Protocol, TOracleDBLogonOption::OciConnect);
    EXPECT_EQ(option.Database, QStringLiteral("ALIAS"));
    EXPECT_EQ(option.Mode, QStringLiteral("sysdba"));
}

TEST(LogonOption, ConnectionCaptions) {
    struct TCase {
        QString username, server;
        int port;
        QString database, expected;
    };
    // The user name and "@" appear only when the user name is not empty, ":port" only for a
    // nonzero port, and ":database" only when there is one; a backslash in the server is kept, and
    // all fields empty give an empty caption.
    const TCase cases[] = {
        {"root", "h", 3306, "sales", "root@h:3306:sales"},
        {"root", "h", 3306, "", "root@h:3306"},
        {"root", "h", 0, "", "root@h"},
        {"", "HOST\\INST", 0, "db", "HOST\\INST:db"},
        {"scott", "h:1521:ORCL", 0, "", "scott@h:1521:ORCL"},
        {"", "", 0, "", ""},
    };
    const TMysqlDBLogonOption option;
    for (const TCase& c : cases) {
        TUniConnection connection;
        connection.Username = c.username;
        connection.Server = c.server;
        connection.Port = c.port;
        connection.Database = c.database;
        EXPECT_EQ(option.GetConnectionCaption(connection), c.expected);
    }
}
