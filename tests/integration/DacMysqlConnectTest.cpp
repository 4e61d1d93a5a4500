#include "DacMysqlFixture.h"

#include "dac/UUniScript.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A loopback port nobody listens on: bound once by us, then released.
int ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

} // namespace

// Every failed logon raises the server's (or the client library's) code and text, and the
// connection stays closed.
TEST_F(DacMysqlTest, ConnectFailuresCarryTheServerCodeAndText) {
    const int closedPort = ClosedPort();
    struct Case {
        const char* what;
        QString password;
        int port;
        QString database;
        int code;
        QString text;
    };
    const Case cases[] = {
        {"wrong password", "not-the-password", Server.port, Server.database, 1045,
         "Access denied for user 'pendrake'"},
        {"closed port", Server.password, closedPort, Server.database, 2002,
         "Can't connect to server on '127.0.0.1'"},
        {"unknown database", Server.password, Server.port, "no_such_db", 1049,
         "Unknown database 'no_such_db'"},
    };
    for (const Case& c : cases) {
        TUniConnection connection;
        Configure(connection);
        connection.Password = c.password;
        connection.Port = c.port;
        connection.Database = c.database;
        try {
            connection.Connect();
            ADD_FAILURE() << c.what << ": connected";
        } catch (const EUniError& e) {
            EXPECT_EQ(e.ErrorCode(), c.code) << c.what << ": " << e.what();
            EXPECT_TRUE(e.Message().contains(c.text)) << c.what << ": " << e.what();
        }
        EXPECT_FALSE(connection.Connected()) << c.what;
        EXPECT_THROW(connection.Native(), EUniError) << c.what;
    }
}

TEST_F(DacMysqlTest, ConnectsWithUtf8mb4AndReportsTheServer) {
    EXPECT_TRUE(Connection.Connected());
    EXPECT_TRUE(Connection.ServerVersion().contains("MariaDB")) << qPrintable(Connection.ServerVersion());
    EXPECT_EQ(Scalar("SELECT @@character_set_client"), "utf8mb4");
    EXPECT_EQ(Scalar("SELECT @@character_set_results"), "utf8mb4");
    EXPECT_EQ(Scalar("SELECT CHAR_LENGTH('\xF0\x9F\x98\x80')"), "1");
    Connection.Disconnect();
    EXPECT_FALSE(Connection.Connected());
}

// Server is a host reached over TCP ("localhost" too), or the path of a Unix socket.
TEST_F(DacMysqlTest, ConnectsByHostNameOrSocketPath) {
    for (const QString& server : {QStringLiteral("localhost"), Server.socket}) {
        TUniConnection connection;
        Configure(connection);
        connection.Server = server;
        connection.Connect();
        EXPECT_TRUE(connection.Connected()) << qPrintable(server);
    }
}

// The server going away in the middle of a script: the error comes with its code, the statements
// after it never run, and the connection no longer claims to be connected.
TEST_F(DacMysqlTest, ServerGoneDuringAScriptRaisesAndDisconnects) {
    TUniScript script;
    script.Connection = &Connection;
    script.SQL = "SELECT 1;\nKILL CONNECTION CONNECTION_ID();\nSELECT 2;";
    int afterKill = 0;
    script.AfterExecute = [&](const QString& statement, qint64) { afterKill += statement == "SELECT 2"; };
    try {
        script.Execute();
        ADD_FAILURE() << "the script ran through";
    } catch (const EUniError& e) {
        EXPECT_NE(e.ErrorCode(), 0) << e.what();
        EXPECT_FALSE(e.Message().isEmpty());
    }
    EXPECT_EQ(afterKill, 0);
    EXPECT_FALSE(Connection.Connected());
    EXPECT_THROW(Connection.ExecSQL("SELECT 1"), EUniError);
    Connection.Connect(); // a new session replaces the lost one
    EXPECT_EQ(Scalar("SELECT 3"), "3");
}

TEST_F(DacMysqlTest, ServerGoneDuringAReadRaisesAndDisconnects) {
    const QString threadId = Scalar("SELECT CONNECTION_ID()");
    TUniQuery query;
    query.Connection = &Connection;
    query.SetSQL("SELECT seq, REPEAT('x', 200) FROM seq_1_to_5000000");
    query.Open();
    for (int i = 0; i < 10; ++i) {
        query.Next();
    }
    TUniConnection killer;
    Configure(killer);
    killer.Connect();
    killer.ExecSQL("KILL CONNECTION " + threadId);
    qint64 rows = 0;
    try {
        while (!query.Eof()) {
            query.Next();
            ++rows;
        }
        ADD_FAILURE() << "read to the end after the kill";
    } catch (const EUniError& e) {
        EXPECT_NE(e.ErrorCode(), 0) << e.what();
    }
    EXPECT_LT(rows, 5000000);
    EXPECT_FALSE(Connection.Connected());
}

// Rows stream. Another statement during a stream first moves the stream's unread rows into memory
// when they fit the bound, else it is refused with a clear error; either way the stream goes on
// unharmed, in order.
TEST_F(DacMysqlTest, AnotherStatementDuringAStream) {
    struct Case {
        const char* what;
        int rows;
        int width;
        bool refused;
    };
    const Case cases[] = {
        {"small rest is buffered", 1000, 10, false},
        {"large rest keeps the link", 35000, 1000, true}, // beyond the 32 MB bound
    };
    for (const Case& c : cases) {
        for (const bool prepared : {false, true}) {
            TUniQuery reading;
            reading.Connection = &Connection;
            reading.SetSQL(QStringLiteral("SELECT seq, REPEAT('x', %1) FROM seq_1_to_%2 WHERE seq >= :one")
                               .arg(c.width)
                               .arg(c.rows)
                               .replace(":one", prepared ? ":one" : "1"));
            if (prepared) {
                reading.ParamByName("one")->SetAsInteger(1);
            }
            reading.Open();
            reading.Next();
            try {
                EXPECT_EQ(Scalar("SELECT 'other'"), "other") << c.what;
                EXPECT_FALSE(c.refused) << c.what;
            } catch (const EUniError& e) {
                EXPECT_TRUE(c.refused) << c.what << ": " << e.what();
                EXPECT_EQ(e.ErrorCode(), 2014);
                EXPECT_TRUE(e.Message().startsWith("Commands out of sync")) << e.what();
            }
            int rows = 1;
            for (; !reading.Eof(); reading.Next()) {
                ++rows;
                ASSERT_EQ(reading.Fields(0)->AsInteger(), rows) << c.what << " prepared " << prepared;
                ASSERT_EQ(reading.Fields(1)->AsString().size(), c.width);
            }
            EXPECT_EQ(rows, c.rows) << c.what;
            EXPECT_EQ(Scalar("SELECT 'free'"), "free") << c.what;
        }
    }
}

TEST_F(DacMysqlTest, FetchAllAndCloseFreeTheConnection) {
    TUniQuery reading;
    reading.Connection = &Connection;
    reading.SetSQL("SELECT seq, REPEAT('x', 1000) FROM seq_1_to_35000");
    reading.SpecificOptions.SetValues("FetchAll", "True");
    reading.Open();
    EXPECT_EQ(Scalar("SELECT 3"), "3");
    EXPECT_EQ(reading.Fields(0)->AsInteger(), 1);
    reading.SpecificOptions.SetValues("FetchAll", "");
    reading.Open();
    reading.Close(); // a half-read stream
    EXPECT_EQ(Scalar("SELECT 4"), "4");
}

// Statements sent ahead of their outcomes: each outcome is read in turn and carries its own error;
// a failed one does not stop those behind it; the link is refused to others until all are read.
TEST_F(DacMysqlTest, StatementsSentAheadReportTheirOwnOutcomes) {
    ASSERT_TRUE(Connection.AllowsPipelining());
    Exec("DROP TABLE IF EXISTS pipelined");
    Exec("CREATE TABLE pipelined (id INT PRIMARY KEY, name VARCHAR(10))");
    Connection.SendSQL("INSERT INTO pipelined VALUES (1, 'a'), (2, 'b')");
    Connection.SendSQL("INSERT INTO pipelined VALUES (3, 'c'), (1, 'again')");
    Connection.SendSQL("INSERT INTO pipelined VALUES (4, 'd')");
    try {
        Scalar("SELECT 1");
        ADD_FAILURE() << "the link was shared while outcomes were unread";
    } catch (const EUniError& e) {
        EXPECT_EQ(e.ErrorCode(), 2014) << e.what();
    }
    EXPECT_NO_THROW(Connection.ReadSQLResult());
    try {
        Connection.ReadSQLResult();
        ADD_FAILURE() << "the duplicate key was not reported";
    } catch (const EUniError& e) {
        EXPECT_EQ(e.ErrorCode(), 1062) << e.what();
        EXPECT_TRUE(e.Message().contains("Duplicate entry '1'")) << e.what();
    }
    EXPECT_NO_THROW(Connection.ReadSQLResult());
    EXPECT_THROW(Connection.ReadSQLResult(), EUniError); // nothing left to read
    // A statement with rows among them: its rows are dropped, the link stays in step.
    Connection.SendSQL("SELECT * FROM pipelined");
    Connection.SendSQL("DELETE FROM pipelined WHERE id = 4");
    EXPECT_NO_THROW(Connection.ReadSQLResult());
    EXPECT_NO_THROW(Connection.ReadSQLResult());
    EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(id ORDER BY id) FROM pipelined"), "1,2");
    // The link goes while a statement is still on its way: both outcomes report the loss.
    Connection.SendSQL("KILL CONNECTION CONNECTION_ID()");
    Connection.SendSQL("INSERT INTO pipelined VALUES (5, 'e')");
    EXPECT_THROW(Connection.ReadSQLResult(), EUniError);
    try {
        Connection.ReadSQLResult();
        ADD_FAILURE() << "the second outcome was read from a lost link";
    } catch (const EUniError& e) {
        EXPECT_EQ(e.Message(), "Connection is not open"); // gone, not out of step
    }
    EXPECT_FALSE(Connection.Connected());
    Connection.Connect();
    EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(id ORDER BY id) FROM pipelined"), "1,2");
}

TEST_F(DacMysqlTest, RecordCountIsCountedBeforeTheRowsStream) {
    TUniQuery query;
    query.Connection = &Connection;
    query.Options.QueryRecCount = true;
    query.SetSQL("SELECT seq FROM seq_1_to_2500 WHERE seq > :low;");
    query.ParamByName("low")->SetAsInteger(500);
    query.Open();
    EXPECT_EQ(query.RecordCount(), 2000);
    EXPECT_EQ(query.Fields(0)->AsInteger(), 501);

    query.Options.QueryRecCount = false;
    query.Open();
    query.Next();
    EXPECT_EQ(query.RecordCount(), 2); // rows fetched so far

    // A query the count cannot wrap still opens; asking for the count raises the count's error.
    query.Options.QueryRecCount = true;
    query.SetSQL("SELECT 1 AS a, 2 AS a");
    query.Open();
    EXPECT_EQ(query.Fields(1)->AsString(), "2");
    EXPECT_THROW(query.RecordCount(), EUniError);
}

TEST_F(DacMysqlTest, TransactionsCommitAndRollBack) {
    Exec("DROP TABLE IF EXISTS dac_tx");
    Exec("CREATE TABLE dac_tx (id INT) ENGINE=InnoDB");
    EXPECT_FALSE(Connection.InTransaction());
    Connection.StartTransaction();
    EXPECT_TRUE(Connection.InTransaction());
    Exec("INSERT INTO dac_tx VALUES (1)");
    Connection.Rollback();
    EXPECT_FALSE(Connection.InTransaction());
    Connection.StartTransaction();
    Exec("INSERT INTO dac_tx VALUES (2)");
    Connection.Commit();
    EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(id) FROM dac_tx"), "2");
}

// Disconnecting while a query still holds a statement and unread rows leaves the query closed and
// reusable on the next connection.
TEST_F(DacMysqlTest, DisconnectReleasesOpenQueries) {
    TUniQuery query;
    query.Connection = &Connection;
    query.SetSQL("SELECT seq FROM seq_1_to_100000 WHERE seq > :n");
    query.ParamByName("n")->SetAsInteger(0);
    query.Open();
    Connection.Disconnect();
    EXPECT_FALSE(query.Active());
    Connection.Connect();
    query.Open();
    EXPECT_EQ(query.Fields(0)->AsInteger(), 1);
}
