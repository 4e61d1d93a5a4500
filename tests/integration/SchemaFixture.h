/*
 * Builds a MariaDB fixture schema and an empty copy schema for this process from a fixed list of
 * statements, and keeps the Oracle text expected when all_types is mapped to ALL_TYPES.
 * TSchemaMysqlFixture connects on each Open. It runs the statements only the first time in the
 * process, because every instance and Drop share one static flag. It then creates a dictionary on
 * its connection. The static Drop removes both schemas and clears the flag. SchemaMysqlTest opens
 * a fixture in SetUp and drops the schemas once, after the suite's last test.
 */
#pragma once
// A connection to the private MariaDB with a fixture schema holding every MySQL column type,
// defaults of each kind, single and composite keys, unique and plain indexes, a view and a table
// whose name holds a single quote.

#include "dac/UUniConnection.h"
#include "logon/UDBDictionary.h"
#include "logon/UDBObjectFactory.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

// Test cases run in parallel processes: each process has schemas of its own.
inline const QString FixtureSchema =
    QStringLiteral("pd_schema_fx_%1").arg(QCoreApplication::applicationPid());
inline const QString CopySchema = QStringLiteral("pd_schema_copy_%1").arg(QCoreApplication::applicationPid());

inline QStringList FixtureStatements() {
    QStringList statements = {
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
    // Neither per-process name contains the other placeholder, so the second replacement leaves
    // the results of the first alone.
    statements.replaceInStrings("pd_schema_fx", FixtureSchema);
    statements.replaceInStrings("pd_schema_copy", CopySchema);
    return statements;
}

// The Oracle statements for all_types mapped to the table ALL_TYPES.
inline QString MappedOracleCreateTable() {
    // Exact expected text: CRLF line ends, a space before the comma after each default, and not
    // null only on id. The MySQL integer types become number, text types become nclob, and the
    // date and time defaults become sysdate.
    return "create table \"ALL_TYPES\" (\r\n"
           "\"id\" number not null ,\r\n"
           "\"c_tinyint\" number DEFAULT 1 ,\r\n"
           "\"c_smallint\" number DEFAULT -2 ,\r\n"
           "\"c_mediumint\" number,\r\n"
           "\"c_int\" number DEFAULT 42 ,\r\n"
           "\"c_bigint\" number,\r\n"
           "\"c_decimal\" number(10,2) DEFAULT 1.50 ,\r\n"
           "\"c_numeric\" number(18,0),\r\n"
           "\"c_float\" number,\r\n"
           "\"c_double\" number,\r\n"
           "\"c_bit\" number(1) DEFAULT 1 ,\r\n"
           "\"c_bool\" number DEFAULT 0 ,\r\n"
           "\"c_char\" nchar(10) DEFAULT 'ab' ,\r\n"
           "\"c_varchar\" nvarchar2(50) DEFAULT 'it''s a \\ test' ,\r\n"
           "\"c_binary\" raw(16),\r\n"
           "\"c_varbinary\" raw(200),\r\n"
           "\"c_tinytext\" nclob,\r\n"
           "\"c_text\" nclob,\r\n"
           "\"c_mediumtext\" nclob,\r\n"
           "\"c_longtext\" nclob,\r\n"
           "\"c_tinyblob\" blob,\r\n"
           "\"c_blob\" blob,\r\n"
           "\"c_mediumblob\" blob,\r\n"
           "\"c_longblob\" blob,\r\n"
           "\"c_enum\" nvarchar2(3) DEFAULT 'bb' ,\r\n"
           "\"c_set\" nvarchar2(3),\r\n"
           "\"c_date\" date DEFAULT sysdate ,\r\n"
           "\"c_datetime\" date DEFAULT sysdate ,\r\n"
           "\"c_timestamp\" timestamp,\r\n"
           "\"c_time\" date DEFAULT sysdate ,\r\n"
           "\"c_year\" number,\r\n"
           "\"c_json\" nclob,\r\n"
           "\"c_nulltext\" nvarchar2(10),\r\n"
           "CONSTRAINT pk_ALL_TYPES PRIMARY KEY(\"id\")\r\n"
           ")";
}

// Four of all_types' five indexes, each named after the source index plus _ALL_TYPES. uq_text, a
// prefix index on c_text, does not appear.
inline QStringList MappedOracleIndexes() {
    return QStringList({"create unique index uq_varchar_ALL_TYPES on \"ALL_TYPES\" (\"c_varchar\")",
                        "create unique index uq_multi_ALL_TYPES on \"ALL_TYPES\" (\"c_char\",\"c_date\")",
                        "create index ix_bigint_ALL_TYPES on \"ALL_TYPES\" (\"c_bigint\")",
                        "create index ix_multi_ALL_TYPES on \"ALL_TYPES\" (\"c_int\",\"c_smallint\")"});
}

// The private MariaDB with the fixture schema, made once per test process and dropped at its end.
class TSchemaMysqlFixture {
public:
    // Connects and, the first time in this process, creates the fixture; false (and a failed test)
    // without a server.
    bool Open() {
        if (!GetMysqlTestServer(Server)) {
            return false;
        }
        Configure(Connection, Server);
        Connection.Connect();
        // Created() is one flag per process, so the first fixture to open runs the statements and
        // later ones only connect.
        if (!Created()) {
            for (const QString& sql : FixtureStatements()) {
                Connection.ExecSQL(sql);
            }
            Created() = true;
        }
        // The dictionary is given the address of Connection. Dictionary is declared after
        // Connection, so it is destroyed first.
        Dictionary = TDBObjectFactory::CreateDictionary(&Connection);
        return true;
    }

    // Static, so it uses its own server lookup and connection. It does nothing if this process
    // never created the schemas or has no server. Clearing the flag lets a later suite in the same
    // process create the schemas again.
    static void Drop() {
        TMysqlTestServer server;
        if (!Created() || !GetMysqlTestServer(server)) {
            return;
        }
        TUniConnection connection;
        Configure(connection, server);
        connection.Connect();
        connection.ExecSQL("DROP DATABASE IF EXISTS " + FixtureSchema);
        connection.ExecSQL("DROP DATABASE IF EXISTS " + CopySchema);
        Created() = false;
    }

    // Copies each connection field from the server description and sets the provider to MySQL.
    // Both the per-test connection and the connection in Drop use it.
    static void Configure(TUniConnection& connection, const TMysqlTestServer& server) {
        connection.ProviderName = QStringLiteral("MySQL");
        connection.Server = server.host;
        connection.Port = server.port;
        connection.Username = server.user;
        connection.Password = server.password;
        connection.Database = server.database;
    }

    TMysqlTestServer Server;
    TUniConnection Connection;
    std::unique_ptr<TDBDictionary> Dictionary;

private:
    // A function-local static, initialised on its first call: one flag for the whole process,
    // shared by every instance and by Drop.
    static bool& Created() {
        static bool created = false;
        return created;
    }
};

class SchemaMysqlTest : public ::testing::Test {
protected:
    // Runs once, after the suite's last test.
    static void TearDownTestSuite() { TSchemaMysqlFixture::Drop(); }

    void SetUp() override {
        ASSERT_TRUE(Mysql.Open());
        Dictionary = Mysql.Dictionary.get();
    }

    TSchemaMysqlFixture Mysql;
    // References into Mysql. They are declared after Mysql, so they bind to members that are
    // already constructed.
    TMysqlTestServer& Server = Mysql.Server;
    TUniConnection& Connection = Mysql.Connection;
    TDBDictionary* Dictionary = nullptr;
};
