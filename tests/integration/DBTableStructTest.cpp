// A database table structure filled from a table and from a query on the private MariaDB.

#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"
#include "format/UDateFormatParser.h"
#include "logon/UDBObjectFactory.h"
#include "statements/UDBTableStruct.h"
#include "statements/USqlCreator.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// Connects the factory's own connection directly, without a TDBLogon, and recreates struct_sample
// with four columns for every test.
class DBTableStructTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(GetMysqlTestServer(FServer));
        FFactory = std::make_unique<TDBObjectFactory>(QStringLiteral("Mysql"));
        TUniConnection* c = FFactory->GetConnection();
        c->Server = FServer.host;
        c->Port = FServer.port;
        c->Username = FServer.user;
        c->Password = FServer.password;
        c->Database = FServer.database;
        c->Connect();
        // Dropping first keeps a table left by an aborted run from failing the create.
        c->ExecSQL(QStringLiteral("drop table if exists struct_sample"));
        c->ExecSQL(QStringLiteral("create table struct_sample (ID int not null primary key, "
                                  "Name varchar(20), Born datetime, Price decimal(10,2))"));
    }

    void TearDown() override {
        // Drops only when connected, since SetUp may have stopped before the connection opened.
        if (FFactory && FFactory->GetConnection()->Connected()) {
            FFactory->GetConnection()->ExecSQL(QStringLiteral("drop table if exists struct_sample"));
        }
    }

    TMysqlTestServer FServer;
    std::unique_ptr<TDBObjectFactory> FFactory;
};

TEST_F(DBTableStructTest, FillStructReadsNamesAndBothKindsOfType) {
    TDBTableStruct s;
    // The factory supplies the database type and the matching date format parser.
    s.SetFactory(FFactory.get());
    EXPECT_EQ(s.DBType(), QStringLiteral("Mysql"));
    EXPECT_EQ(s.DateFormatParser()->ClassName(), QStringLiteral("TMysqlDateFormatParser"));
    s.SchemaName = FServer.database;
    s.TableName = QStringLiteral("struct_sample");
    // Reads the columns of SchemaName.TableName in table order into the names and both kinds of
    // type.
    s.FillStruct();

    const QStringList names = {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Born"),
                               QStringLiteral("Price")};
    EXPECT_EQ(s.FieldNames.Items(), names);
    EXPECT_EQ(s.SourceFieldNames.Items(), names);
    // Lookups ignore case: "name" finds Name and "born" finds Born.
    EXPECT_EQ(s.FieldDBTypes.Values(QStringLiteral("name")), QStringLiteral("varchar(20)"));
    EXPECT_EQ(s.FieldDBTypes.Values(QStringLiteral("Price")), QStringLiteral("decimal(10,2)"));
    EXPECT_EQ(s.FieldTypes.Type(QStringLiteral("ID")), ftInteger);
    EXPECT_EQ(s.FieldTypes.Type(QStringLiteral("Born")), ftDateTime);
    EXPECT_TRUE(s.IsDateTimeField(QStringLiteral("born")));
}

TEST_F(DBTableStructTest, FetchFieldNamesAndTypesOfAQueryReplacesTheOldFields) {
    TDBTableStruct s;
    s.SetFactory(FFactory.get());
    // A leftover field shows that the fetch replaces the old lists instead of adding to them.
    s.FieldNames.Add(QStringLiteral("Old"));
    s.FieldTypes.SetType(QStringLiteral("Old"), ftString);
    // With where 1=0 the query returns no rows but still has columns, and aliases such as WhenBorn
    // become the field names.
    s.FetchFieldNamesAndTypes(QStringLiteral("select Born as WhenBorn, ID from struct_sample where 1=0"));
    EXPECT_EQ(s.FieldNames.Items(), QStringList({QStringLiteral("WhenBorn"), QStringLiteral("ID")}));
    EXPECT_EQ(s.FieldTypes.Count(), 2);
    EXPECT_EQ(s.FieldTypes.Type(QStringLiteral("WhenBorn")), ftDateTime);
    // A query the server rejects throws instead of leaving the old fields in place.
    EXPECT_THROW(s.FetchFieldNamesAndTypes(QStringLiteral("select nothing from nowhere")), std::exception);
}

// The literal statements of the SQL output run on the server and store exactly the values given.
TEST_F(DBTableStructTest, LiteralStatementsStoreTheValuesAsGiven) {
    TDBTableStruct s;
    s.SetFactory(FFactory.get());
    s.SchemaName = FServer.database;
    s.TableName = QStringLiteral("struct_sample");
    s.FillStruct();
    // The format uses the server's DATE_FORMAT notation, so "31/12/1999 23:59:58" is stored as
    // 1999-12-31 23:59:58.
    s.DateFormats.SetValues(QStringLiteral("Born"), QStringLiteral("%d/%m/%Y %H:%i:%s"));
    TSqlCreator creator;
    creator.SetTableStruct(&s);
    // The insert is built once from the filled structure, and GetValueSql puts each literal into a
    // copy of it by field index.
    const QString insert = creator.GetWriteSql();
    const struct {
        const char* id;
        const char* name;
        const char* born;
        const char* price;
        const char* stored; // Name|Born|Price as read back
    } cases[] = {
        {"1", "O'Brien", "31/12/1999 23:59:58", "1234.5", "O'Brien|1999-12-31 23:59:58|1234.50"},
        {"(2)", "back\\slash ') --", "0000-00-00 00:00:00.0", "12", "back\\slash ') --||12.00"},
        {"3", ":p_ID_0", "", "null", ":p_ID_0||"},
    };
    TUniConnection* c = FFactory->GetConnection();
    for (const auto& row : cases) {
        QString sql = insert;
        // Name is filled before ID, so in the third case the text ":p_ID_0", already in the
        // statement, must survive when ID is filled.
        sql = creator.GetValueSql(sql, 1, QString::fromUtf8(row.name));
        sql = creator.GetValueSql(sql, 0, QString::fromUtf8(row.id));
        sql = creator.GetValueSql(sql, 2, QString::fromUtf8(row.born));
        sql = creator.GetValueSql(sql, 3, QString::fromUtf8(row.price));
        c->ExecSQL(sql);
        TUniQuery q;
        q.Connection = c;
        // The parentheses are stripped from the id for the lookup, so "(2)" finds ID 2.
        q.SetSQL(QStringLiteral("select Name, Born, Price from struct_sample where ID=") +
                 QString::fromLatin1(row.id).remove(QLatin1Char('(')).remove(QLatin1Char(')')));
        q.Open();
        ASSERT_FALSE(q.Eof()) << sql.toStdString();
        // A NULL reads back as empty, so the zero date, the empty date and "null" all show as
        // nothing between the bars.
        const QString stored = q.Fields(0)->AsString() + QLatin1Char('|') + q.Fields(1)->AsString() +
                               QLatin1Char('|') + q.Fields(2)->AsString();
        EXPECT_EQ(stored.toStdString(), std::string(row.stored)) << sql.toStdString();
    }
}

} // namespace
