/*
 * Checks, with the MariaDB C client alone and none of the program's connection classes, that the
 * private test server accepts the configured login and reports a version containing "MariaDB".
 */
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <mysql.h>

// The private server started by the test script is reachable through the client library.
TEST(PrivateMariadb, AnswersSelectVersion) {
    TMysqlTestServer server;
    ASSERT_TRUE(GetMysqlTestServer(server));
    MYSQL* conn = mysql_init(nullptr);
    ASSERT_NE(conn, nullptr);
    // No database is named, so only the login itself is checked.
    ASSERT_NE(mysql_real_connect(conn, server.host.toUtf8().constData(), server.user.toUtf8().constData(),
                                 server.password.toUtf8().constData(), nullptr,
                                 static_cast<unsigned>(server.port), nullptr, 0),
              nullptr)
        << mysql_error(conn);
    ASSERT_EQ(mysql_query(conn, "select version()"), 0) << mysql_error(conn);
    // The whole one-row result is buffered on the client before it is read.
    MYSQL_RES* res = mysql_store_result(conn);
    ASSERT_NE(res, nullptr);
    MYSQL_ROW row = mysql_fetch_row(res);
    ASSERT_NE(row, nullptr);
    EXPECT_NE(QString::fromUtf8(row[0]).indexOf("MariaDB"), -1);
    mysql_free_result(res);
    mysql_close(conn);
}
