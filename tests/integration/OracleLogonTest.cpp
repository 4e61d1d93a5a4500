// Oracle logons of the command-line and session-file roads through the fake client: every connect
// text the database parameter may hold reaches the client as typed, and a failed logon names the
// database it tried.

#include "OracleFixture.h"

#include "core/UStringList.h"
#include "logon/UDBLogon.h"

namespace {

// Fake script: one account scott/tiger, a TNS alias SALES and a listener on dbhost:1521 with SID
// ORCL and service pdb. A password of "wrong" therefore fails on a database the fake knows.
const QByteArray ListenerScript = R"({
  "users": [{"user": "scott", "password": "tiger"}],
  "aliases": ["SALES"],
  "listener": {"host": "dbhost", "port": 1521, "sids": ["ORCL"], "services": ["pdb"]}
})";

// Long connect descriptor for dbhost:1521; %1 is filled with the CONNECT_DATA entry, such as
// SID=ORCL or SERVICE_NAME=pdb.
const QString Descriptor =
    QStringLiteral("(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=dbhost)(PORT=1521))(CONNECT_DATA=(%1)))");

// Command-line parameters for a logon as scott with the given connect text and password.
TStringList Params(const QString& database, const QString& password = QStringLiteral("tiger")) {
    return TStringList(
        QStringList{"oracle_database=" + database, "oracle_username=scott", "oracle_password=" + password});
}

} // namespace

TEST_F(OracleTest, LogonFromParamsAcceptsEveryConnectText) {
    UseFake();
    Script(ListenerScript);
    struct Case {
        QString database;
        QStringList attaches;
    };
    const Case cases[] = {
        {"SALES", {"attach SALES"}},
        {"dbhost:1521:ORCL", {"attach " + Descriptor.arg("SID=ORCL")}},
        // A service given where a SID goes is tried as a service next.
        {"dbhost:1521:pdb", {"attach " + Descriptor.arg("SID=pdb"), "attach dbhost:1521/pdb"}},
        {"dbhost:1521/pdb", {"attach dbhost:1521/pdb"}},
        {Descriptor.arg("SERVICE_NAME=pdb"), {"attach " + Descriptor.arg("SERVICE_NAME=pdb")}},
    };
    // Each case starts a fresh log and expects its attach lines in order, followed by a single
    // logon. For dbhost:1521:pdb, the SID attach fails and a second attach follows in
    // host:port/service form.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.database.toStdString());
        ClearLog();
        TDBLogon logon(QStringLiteral("Oracle"));
        EXPECT_TRUE(logon.LogonFromParams(Params(c.database)));
        EXPECT_EQ(Log("attach"), c.attaches);
        EXPECT_EQ(Log("logon").size(), 1);
    }
}

TEST_F(OracleTest, FailedLogonsNameTheDatabase) {
    UseFake();
    Script(ListenerScript);
    const QString iniFile = FDir.filePath(QStringLiteral("logon.uld"));
    {
        QFile file(iniFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A session-file logon that gives server, port and database separately; the expected
        // message shows them joined as dbhost:1521:ORCL.
        file.write("[TargetDB]\nProtocol=TCP/IP Connect\nServer=dbhost\nPort=1521\nDatabase=ORCL\n"
                   "Username=scott\nPassword=wrong\nPasswordEncrypted=0\n");
    }
    struct Case {
        bool fromIni;
        QString database;
        QString message;
    };
    // Logons from parameters name the database as typed. SALES is known, so only the password
    // fails, while NOWHERE is unknown and yields a different ORA code.
    const Case cases[] = {
        {false, "SALES", "Can not via cmd login database SALES. ORA-01017"},
        {false, "NOWHERE", "Can not via cmd login database NOWHERE. ORA-12154"},
        {true, "", "Can not via ini login database dbhost:1521:ORCL. ORA-01017"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        TDBLogon logon(QStringLiteral("Oracle"));
        try {
            // Both roads must throw here; reaching the next line means a wrong logon was accepted.
            c.fromIni ? logon.LogonFromIni(iniFile, QStringLiteral("TargetDB"))
                      : logon.LogonFromParams(Params(c.database, QStringLiteral("wrong")));
            ADD_FAILURE() << "logged on";
        } catch (const EUniError& e) {
            EXPECT_TRUE(e.Message().startsWith(c.message)) << qPrintable(e.Message());
        }
        // A failed logon must leave the connection closed.
        EXPECT_FALSE(logon.GetConnection()->Connected());
    }
}
