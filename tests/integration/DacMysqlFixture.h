#pragma once
// A TUniConnection on the private MariaDB for the data-access layer's tests, with small helpers.

#include "dac/UUniConnection.h"
#include "dac/UUniError.h"
#include "dac/UUniQuery.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

class DacMysqlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(GetMysqlTestServer(Server));
        Configure(Connection);
        Connection.Connect();
    }

    void Configure(TUniConnection& connection) const {
        connection.ProviderName = QStringLiteral("MySQL");
        connection.Server = Server.host;
        connection.Port = Server.port;
        connection.Username = Server.user;
        connection.Password = Server.password;
        connection.Database = Server.database;
    }

    void Exec(const QString& sql) { Connection.ExecSQL(sql); }

    // First column of the first row as text.
    QString Scalar(const QString& sql) {
        TUniQuery query;
        query.Connection = &Connection;
        query.SetSQL(sql);
        query.Open();
        return query.Eof() ? QStringLiteral("<no row>") : query.Fields(0)->AsString();
    }

    TMysqlTestServer Server;
    TUniConnection Connection;
};
