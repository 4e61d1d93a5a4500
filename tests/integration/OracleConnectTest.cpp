/*
 * Drives the Oracle connect path through the fixture's connection. It checks that connect strings
 * and logon modes reach the client as the fake logs them under attach and logon, and that connect
 * and statement errors carry their ORA codes. It also covers a missing or too old client library
 * and a client lacking a newer call. ConnectScript gives the fake its users, aliases, listener and
 * two scripted statements, and Option builds a logon option for dbhost:1521. Cases that rely on
 * the fake's users or log run only on the fake; the rest also run against a real server.
 */
#include "OracleFixture.h"

#include "dac/oracle/UOciLibrary.h"

namespace {

// scott logs on only in normal mode, while sys may also use sysdba and sysoper. The listener on
// dbhost:1521 knows ORCL as a SID and orclpdb as a service.
const QByteArray ConnectScript = R"({
  "server": {"version": "21.3.0.0.0"},
  "users": [{"user": "scott", "password": "tiger"},
            {"user": "sys", "password": "manager", "sysdba": true, "sysoper": true}],
  "aliases": ["ORCL", "SALES.EXAMPLE.COM"],
  "listener": {"host": "dbhost", "port": 1521, "sids": ["ORCL"], "services": ["orclpdb"]},
  "statements": [{"match": "SELECT * FROM NO_SUCH_TABLE",
                  "error": "ORA-00942: table or view does not exist"},
                 {"match": "CREATE OR REPLACE PROCEDURE PD_BROKEN",
                  "warning": "ORA-24344: success with compilation error"}]
})";

// %1 takes the SID, giving the descriptor the client attaches with on a direct connection.
const QString SidDescriptor =
    QStringLiteral("(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=dbhost)(PORT=1521))(CONNECT_DATA=(SID=%1)))");

// By default the option logs scott/tiger on in normal mode, with UseUnicode as "True".
TOracleDBLogonOption Option(const QString& protocol, const QString& database, const QString& user = "scott",
                            const QString& password = "tiger", const QString& mode = "normal") {
    TOracleDBLogonOption option;
    option.Protocol = protocol;
    option.Server = QStringLiteral("dbhost");
    option.Port = QStringLiteral("1521");
    option.Database = database;
    option.Username = user;
    option.Password = password;
    option.Mode = mode;
    option.UseUnicode = QStringLiteral("True");
    return option;
}

} // namespace

TEST_F(OracleTest, ConnectStringsAndModesReachTheClientAsGiven) {
    UseFake();
    Script(ConnectScript);
    struct Case {
        QString protocol;
        QString database;
        QString mode;
        QStringList attaches;
        QString logon;
    };
    const QString ociConnect = TOracleDBLogonOption::OciConnect;
    const QString tcpConnect = TOracleDBLogonOption::TcpConnect;
    const Case cases[] = {
        {ociConnect, "ORCL", "normal", {"attach ORCL"}, "logon user=scott mode=normal credentials=rdbms"},
        {ociConnect,
         "sales.example.com",
         "normal",
         {"attach sales.example.com"},
         "logon user=scott mode=normal"},
        {ociConnect, "dbhost:1521/orclpdb", "normal", {"attach dbhost:1521/orclpdb"}, "logon user=scott"},
        {tcpConnect,
         "ORCL",
         "normal",
         {"attach " + SidDescriptor.arg("ORCL")},
         "logon user=scott mode=normal"},
        // Two colons in the database text connect directly whatever the protocol.
        {ociConnect,
         "dbhost:1521:ORCL",
         "normal",
         {"attach " + SidDescriptor.arg("ORCL")},
         "logon user=scott"},
        // A name the listener knows only as a service is tried as one.
        {tcpConnect,
         "orclpdb",
         "normal",
         {"attach " + SidDescriptor.arg("orclpdb"), "attach dbhost:1521/orclpdb"},
         "logon user=scott"},
        {ociConnect, "ORCL", "SYSDBA", {"attach ORCL"}, "logon user=sys mode=sysdba"},
        {ociConnect, "ORCL", "sysoper", {"attach ORCL"}, "logon user=sys mode=sysoper"},
    };
    for (const Case& c : cases) {
        ClearLog();
        // Any mode other than normal, in any case, logs on as sys/manager. The mode is lowercased,
        // so "SYSDBA" reaches the client as mode=sysdba.
        const bool sys = c.mode.toLower() != "normal";
        TOracleDBLogonOption option = Option(c.protocol, c.database, sys ? "sys" : "scott",
                                             sys ? "manager" : "tiger", c.mode.toLower());
        ConnectWith(option);
        EXPECT_TRUE(Connection.Connected()) << qPrintable(c.database);
        // Compared exactly, in order. A TcpConnect "orclpdb" is first attached as a SID
        // descriptor, then as the service "dbhost:1521/orclpdb".
        EXPECT_EQ(Log("attach"), c.attaches) << qPrintable(c.database);
        ASSERT_EQ(Log("logon").size(), 1);
        EXPECT_TRUE(Log("logon").front().startsWith(c.logon)) << qPrintable(Log("logon").front());
        // "dbhost:1521:ORCL" has two colons and is Direct even under OciConnect, while
        // "dbhost:1521/orclpdb" has one colon and is not.
        EXPECT_EQ(Connection.SpecificOptions.Values("Direct"),
                  c.database.count(':') == 2 || c.protocol == tcpConnect ? "True" : "False");
        EXPECT_EQ(Connection.ServerVersion(), "21.3.0.0.0");
        Connection.Disconnect();
        // Disconnect ends with logoff and then detach, in that order.
        EXPECT_EQ(Log().mid(Log().size() - 2), QStringList({"logoff", "detach"}));
    }
}

TEST_F(OracleTest, ConnectErrorsCarryTheOracleCodeAndLeaveNothingOpen) {
    if (IsFake()) {
        Script(ConnectScript);
    }
    struct Case {
        QString database;
        QString user;
        QString password;
        QString mode;
        int code;
        QString text;
    };
    const Case cases[] = {
        {"PD_NO_SUCH_ALIAS", "scott", "tiger", "normal", 12154, "ORA-12154"},
        {"dbhost:15x21:ORCL", "scott", "tiger", "normal", 0, "expected host:port:SID"},
        {"ORCL", "scott", "wrong", "normal", 1017, "ORA-01017"},
        {"ORCL", "scott", "tiger", "sysdba", 1031, "ORA-01031"},
    };
    for (const Case& c : cases) {
        // The sysdba case needs a user known to lack that privilege.
        if (!IsFake() && c.code == 1031) {
            continue; // privileges of the configured user are unknown
        }
        TOracleDBLogonOption option =
            Option(TOracleDBLogonOption::OciConnect, c.database, c.user, c.password, c.mode);
        // From a real connect text such as "scott/pw@host/svc", the user becomes "scott" and the
        // database "host/svc", while the password stays "wrong".
        if (!IsFake() && c.code == 1017) {
            const QString text = RealConnect();
            option.Username = text.left(text.lastIndexOf('@')).section('/', 0, 0);
            option.Database = text.mid(text.lastIndexOf('@') + 1);
        }
        try {
            ConnectWith(option);
            ADD_FAILURE() << "connected to " << qPrintable(c.database);
        } catch (const EUniError& e) {
            // The "15x21" port is refused before the client is called, so its code is 0.
            EXPECT_EQ(e.ErrorCode(), c.code) << qPrintable(e.Message());
            EXPECT_TRUE(e.Message().contains(c.text)) << qPrintable(e.Message());
        }
        EXPECT_FALSE(Connection.Connected());
    }
    if (IsFake()) {
        // Of the four cases, all but the malformed one attach, and since no logon succeeds no
        // logoff follows.
        EXPECT_EQ(Log("attach").size(), 3); // the bad descriptor never reaches the client
        EXPECT_TRUE(Log("logoff").isEmpty());
    }
}

TEST_F(OracleTest, StatementErrorsCarryTheOracleCode) {
    if (IsFake()) {
        Script(ConnectScript);
    }
    Connect();
    try {
        // The script answers this statement with ORA-00942, which arrives as code 942.
        Scalar("SELECT * FROM NO_SUCH_TABLE");
        ADD_FAILURE() << "no error";
    } catch (const EUniError& e) {
        EXPECT_EQ(e.ErrorCode(), 942);
        EXPECT_TRUE(e.Message().startsWith("ORA-00942: table or view does not exist"))
            << qPrintable(e.Message());
    }
    // A stored unit that does not compile is reported, not taken for done.
    try {
        // The script answers this statement with a warning, ORA-24344, which still raises an
        // error.
        Connection.ExecSQL("CREATE OR REPLACE PROCEDURE PD_BROKEN IS BEGIN NO_SUCH_CALL; END;");
        ADD_FAILURE() << "no error";
    } catch (const EUniError& e) {
        EXPECT_EQ(e.ErrorCode(), 24344) << qPrintable(e.Message());
    }
    ExecQuietly("DROP PROCEDURE PD_BROKEN");
    // Neither error closed the connection.
    EXPECT_TRUE(Connection.Connected());
    EXPECT_FALSE(Connection.ServerVersion().isEmpty());
}

TEST_F(OracleTest, MissingOrOldClientLibraryGivesOneClearMessage) {
    QTemporaryDir empty;
    QTemporaryDir home;
    // Both search places point at empty folders, so the library search should find nothing.
    Env.Set("LD_LIBRARY_PATH", empty.path().toUtf8());
    Env.Set("ORACLE_HOME", home.path().toUtf8());
    if (!TOciLibrary::FindClientLibrary().isEmpty()) {
        GTEST_SKIP() << "an Oracle client is installed where the search looks: "
                     << qPrintable(TOciLibrary::FindClientLibrary());
    }
    TOracleDBLogonOption option = Option(TOracleDBLogonOption::OciConnect, "ORCL");
    // The second attempt must fail with the same full message and again leave nothing connected.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            ConnectWith(option);
            ADD_FAILURE() << "connected without a client library";
        } catch (const EUniError& e) {
            const QString message = e.Message();
            // The message must name the library file, both folders searched, Instant Client, both
            // variables and libaio.
            for (const QString& part : {QStringLiteral("libclntsh.so"), empty.path(), home.path() + "/lib",
                                        QStringLiteral("Instant Client"), QStringLiteral("LD_LIBRARY_PATH"),
                                        QStringLiteral("ORACLE_HOME"), QStringLiteral("libaio")}) {
                EXPECT_TRUE(message.contains(part))
                    << qPrintable(part) << " missing in: " << qPrintable(message);
            }
        }
        EXPECT_FALSE(Connection.Connected());
    }

    // The client in this folder reports version 11.2, and the message names both that version and
    // OCIBindByName2.
    Env.Set("LD_LIBRARY_PATH", OldFakeFolder().toUtf8());
    try {
        ConnectWith(option);
        ADD_FAILURE() << "connected through a pre-12 client";
    } catch (const EUniError& e) {
        EXPECT_TRUE(e.Message().contains("client version 11.2 is too old")) << qPrintable(e.Message());
        EXPECT_TRUE(e.Message().contains("OCIBindByName2")) << qPrintable(e.Message());
    }
}

TEST_F(OracleTest, ClientWithoutTheNewerReleaseCallStillReportsTheServerVersion) {
    UseFake();
    // The client12 folder holds a fake client that lacks the newer release call, yet the server's
    // version must still come through.
    Env.Set("LD_LIBRARY_PATH", QStringLiteral(PENDRAKE_BINARY_DIR "/tests/fakeoci/client12").toUtf8());
    Script(R"({"server": {"version": "19.3.0.0.0"}})");
    Connect();
    EXPECT_EQ(Connection.ServerVersion(), "19.3.0.0.0");
}
