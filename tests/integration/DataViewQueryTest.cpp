// The data viewer's reader against the private MariaDB: blocks of rows from its own connection, the
// record count, null against empty values, cancelling, and logging an end off through its facade.

#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"
#include "logon/UDBFacade.h"
#include "logon/UDBLogon.h"
#include "logon/UDBObjectFactory.h"
#include "logon/UDataViewQuery.h"
#include "logon/mysql/UMysqlDBLogonOption.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

// Each test gets its own freshly built view_rows table on the private server; a fatal failure in
// SetUp keeps the test body from running.
class DataViewQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(GetMysqlTestServer(Server));
        Connection.ProviderName = QStringLiteral("MySQL");
        Connection.Server = Server.host;
        Connection.Port = Server.port;
        Connection.Username = Server.user;
        Connection.Password = Server.password;
        Connection.Database = Server.database;
        Connection.Connect();
        Connection.ExecSQL("DROP TABLE IF EXISTS view_rows");
        Connection.ExecSQL("CREATE TABLE view_rows (n INT PRIMARY KEY, t VARCHAR(10))");
        // seq_1_to_120 is MariaDB's sequence table yielding 1 to 120, so row 1 holds NULL in t,
        // row 2 the empty string and rows 3 to 120 hold 'x'.
        Connection.ExecSQL(
            "INSERT INTO view_rows SELECT seq, CASE seq WHEN 1 THEN NULL WHEN 2 THEN '' ELSE 'x' END "
            "FROM seq_1_to_120");
    }
    void TearDown() override { Connection.ExecSQL("DROP TABLE IF EXISTS view_rows"); }

    TMysqlTestServer Server;
    TUniConnection Connection;
};

TEST_F(DataViewQueryTest, RowsComeInBlocksFromAConnectionOfItsOwn) {
    TDataViewQuery query(Connection);
    // With true the query counts its rows, so RecordCount gives 120; the second test passes false
    // and gets -1.
    query.Open("select * from view_rows order by n", true);
    EXPECT_EQ(query.FieldNames(), (QStringList{"n", "t"}));
    EXPECT_EQ(query.RecordCount(), 120);
    std::vector<QStringList> rows;
    // FetchBlock appends to rows rather than replacing them: 50, then 100 after the next call,
    // then 120.
    EXPECT_TRUE(query.FetchBlock(50, rows));
    ASSERT_EQ(rows.size(), 50u);
    // A NULL cell comes back as a null QString, while the empty string in row 2 comes back as
    // empty but not null.
    EXPECT_TRUE(rows[0][1].isNull());
    EXPECT_FALSE(rows[1][1].isNull());
    EXPECT_TRUE(rows[1][1].isEmpty());
    EXPECT_EQ(rows[49][0], "50");
    // The end's own connection stays free while the viewer's cursor is open.
    Connection.ExecSQL("UPDATE view_rows SET t = 'y' WHERE n = 120");
    EXPECT_TRUE(query.FetchBlock(50, rows));
    // This call still appends the last 20 rows; false marks the end of the cursor, not an empty
    // block.
    EXPECT_FALSE(query.FetchBlock(50, rows));
    EXPECT_EQ(rows.size(), 120u);
    EXPECT_TRUE(query.AtEnd());
    query.Close();
}

TEST_F(DataViewQueryTest, CancelStopsTheNextBlockAndAFailedStatementRaises) {
    TDataViewQuery query(Connection);
    query.Open("select * from view_rows", false);
    EXPECT_EQ(query.RecordCount(), -1);
    std::vector<QStringList> rows;
    // Cancelling before any fetch makes the next FetchBlock return false without appending
    // anything.
    query.Cancel();
    EXPECT_FALSE(query.FetchBlock(50, rows));
    EXPECT_TRUE(rows.empty());
    EXPECT_ANY_THROW(query.Open("select * from no_such_table", false));
}

TEST_F(DataViewQueryTest, TheFacadeLogsAnEndOffAndDescribesItsConnection) {
    TDBObjectFactory factory("Mysql");
    // The "Mysql" factory hands out a MySQL logon option; unlike Connection.Port, its Port is
    // text.
    auto& option = static_cast<TMysqlDBLogonOption&>(*factory.GetLogon()->GetLogonOption());
    option.Server = Server.host;
    option.Port = QString::number(Server.port);
    option.Username = Server.user;
    option.Password = Server.password;
    option.Database = Server.database;
    OpenLogonConnection(option, *factory.GetConnection(), *factory.GetLogon()->GetSSHConnection());
    // The facade wraps a factory whose connection is already open, so it reports a connection at
    // once.
    TDBFacade facade(&factory);
    EXPECT_TRUE(facade.IsConnected());
    EXPECT_EQ(facade.GetTypeName(), "MySQL");
    EXPECT_EQ(facade.GetConnectionDescription(),
              Server.user + "@" + Server.host + ":" + QString::number(Server.port) + ":" + Server.database);
    // Logoff returns true and leaves the facade disconnected.
    EXPECT_TRUE(facade.Logoff());
    EXPECT_FALSE(facade.IsConnected());
}
