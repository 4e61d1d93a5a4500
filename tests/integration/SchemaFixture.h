#pragma once
// A connection to the private MariaDB with a fixture schema holding every MySQL column type,
// defaults of each kind, single and composite keys, unique and plain indexes, a view and a table
// whose name holds a single quote.

#include "dac/UUniConnection.h"
#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "support/TestEnv.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

inline const QString FixtureSchema = QStringLiteral("pd_schema_fx");
inline const QString CopySchema = QStringLiteral("pd_schema_copy");

inline const QStringList& FixtureStatements() {
    static const QStringList statements = {
        "DROP DATABASE IF EXISTS pd_schema_fx",
        "DROP DATABASE IF EXISTS pd_schema_copy",
        "CREATE DATABASE pd_schema_fx",
        "CREATE DATABASE pd_schema_copy",
        "CREATE TABLE pd_schema_fx.all_types ("
        " id INT NOT NULL AUTO_INCREMENT,"
        " c_tinyint TINYINT NOT NULL DEFAULT 1,"
        " c_smallint SMALLINT DEFAULT -2,"
        " c_mediumint MEDIUMINT,"
        " c_int INT UNSIGNED DEFAULT 42,"
        " c_bigint BIGINT,"
        " c_decimal DECIMAL(10,2) DEFAULT 1.50,"
        " c_numeric NUMERIC(18,0),"
        " c_float FLOAT,"
        " c_double DOUBLE,"
        " c_bit BIT DEFAULT b'1',"
        " c_bool BOOL DEFAULT 0,"
        " c_char CHAR(10) DEFAULT 'ab',"
        " c_varchar VARCHAR(50) NOT NULL DEFAULT 'it''s a \\\\ test',"
        " c_binary BINARY(16),"
        " c_varbinary VARBINARY(200),"
        " c_tinytext TINYTEXT,"
        " c_text TEXT,"
        " c_mediumtext MEDIUMTEXT,"
        " c_longtext LONGTEXT,"
        " c_tinyblob TINYBLOB,"
        " c_blob BLOB,"
        " c_mediumblob MEDIUMBLOB,"
        " c_longblob LONGBLOB,"
        " c_enum ENUM('a','bb','ccc') DEFAULT 'bb',"
        " c_set SET('x','y'),"
        " c_date DATE DEFAULT '2020-01-31',"
        " c_datetime DATETIME DEFAULT CURRENT_TIMESTAMP,"
        " c_timestamp TIMESTAMP NULL,"
        " c_time TIME DEFAULT '10:05:07',"
        " c_year YEAR,"
        " c_json JSON,"
        " c_nulltext VARCHAR(10) DEFAULT 'NULL',"
        " PRIMARY KEY (id),"
        " UNIQUE KEY uq_varchar (c_varchar),"
        " UNIQUE KEY uq_multi (c_char, c_date),"
        " KEY ix_bigint (c_bigint),"
        " KEY ix_multi (c_int, c_smallint),"
        " UNIQUE KEY uq_text (c_text(20)))",
        "CREATE TABLE pd_schema_fx.composite (a INT NOT NULL, b VARCHAR(20) NOT NULL, note VARCHAR(100),"
        " PRIMARY KEY (a, b))",
        "CREATE VIEW pd_schema_fx.v_types AS SELECT id, c_varchar FROM pd_schema_fx.all_types",
        "CREATE TABLE pd_schema_fx.`it's` (`x'y` INT PRIMARY KEY, v VARCHAR(5))",
        "INSERT INTO pd_schema_fx.composite VALUES (1, 'a', 'one'), (2, 'b', 'two')",
    };
    return statements;
}

class SchemaMysqlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { FixtureReady = false; }

    void SetUp() override {
        ASSERT_TRUE(GetMysqlTestServer(Server));
        Connection.ProviderName = QStringLiteral("MySQL");
        Connection.Server = Server.host;
        Connection.Port = Server.port;
        Connection.Username = Server.user;
        Connection.Password = Server.password;
        Connection.Database = Server.database;
        Connection.Connect();
        if (!FixtureReady) {
            for (const QString& sql : FixtureStatements()) {
                Connection.ExecSQL(sql);
            }
            FixtureReady = true;
        }
        Dictionary = TDBObjectFactory::CreateDictionary(&Connection);
    }

    TMysqlTestServer Server;
    TUniConnection Connection;
    std::unique_ptr<TDBDictionary> Dictionary;
    static inline bool FixtureReady = false;
};
