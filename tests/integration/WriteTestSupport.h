#pragma once
// Writers against the private MariaDB: a database of its own per test process, source tables made by
// SQL, the real reader over them, and the product's row loop between them, which records failures
// into a real bad-row file.

#include "ConverterRun.h"
#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"
#include "logon/UDBObjectFactory.h"
#include "read/UUniDBReader.h"
#include "session/UConvertGlobalStore.h"
#include "statements/UDBTableStruct.h"
#include "support/TempDocuments.h"
#include "support/TestEnv.h"
#include "write/UUniDBWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// A writer whose strategy is chosen by the test.
class TModeWriter : public TUniDBWriter {
public:
    explicit TModeWriter(QString mode) : FMode(std::move(mode)) {}
    void SetWriteMode() override { WriteMode = FMode; }

private:
    QString FMode;
};

class WriteTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(GetMysqlTestServer(Server));
        Database = QStringLiteral("wrt_%1").arg(QCoreApplication::applicationPid());
        Factory = std::make_unique<TDBObjectFactory>(QStringLiteral("Mysql"));
        Configure(*Factory->GetConnection(), Server.user, Server.password, Server.database);
        Connection().Connect();
        Exec(QStringLiteral("create database if not exists ") + Database);
        Connection().Disconnect();
        Connection().Database = Database;
        Connection().Connect();
        Configure(SourceConnection, Server.user, Server.password, Database);
        SourceConnection.Connect();
        FOldDateTimeAsText = ConvertGlobalStore::DateTimeAsText();
        ConvertGlobalStore::SetDateTimeAsText(true);
    }
    void TearDown() override { ConvertGlobalStore::SetDateTimeAsText(FOldDateTimeAsText); }

    TUniConnection& Connection() { return *Factory->GetConnection(); }

    void Configure(TUniConnection& c, const QString& user, const QString& password, const QString& db) const {
        c.ProviderName = QStringLiteral("MySQL");
        c.Server = Server.host;
        c.Port = Server.port;
        c.Username = user;
        c.Password = password;
        c.Database = db;
    }

    void Exec(const QString& sql) { Connection().ExecSQL(sql); }

    QString Scalar(const QString& sql, TUniConnection* connection = nullptr) {
        TUniQuery query;
        query.Connection = connection != nullptr ? connection : &Connection();
        query.SetSQL(sql);
        query.Open();
        return query.Eof() ? QStringLiteral("<no row>") : query.Fields(0)->AsString();
    }

    // Every row of the query, values as texts, "<null>" for null.
    QList<QStringList> Rows(const QString& sql) {
        TUniQuery query;
        query.Connection = &Connection();
        query.SetSQL(sql);
        query.Open();
        QList<QStringList> rows;
        for (; !query.Eof(); query.Next()) {
            QStringList row;
            for (int i = 0; i < query.FieldCount(); ++i) {
                row.append(query.Fields(i)->IsNull() ? QStringLiteral("<null>")
                                                     : query.Fields(i)->AsString());
            }
            rows.append(row);
        }
        return rows;
    }

    // The rows of a table as the writers keep them: texts travel as texts, so a NULL text, clob or
    // blob arrives as an empty value; numbers and dates keep their NULLs.
    QList<QStringList> TableRows(const QString& table, const QString& where = QString()) {
        return Rows(QStringLiteral("select id, qty, price, ratio, coalesce(name,''), coalesce(note,''), day, "
                                   "made, stamp, coalesce(photo,'') from ") +
                    table + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where) +
                    QStringLiteral(" order by id"));
    }

    struct TSourceFill {
        bool NullNumbers = true;  // NULLs in the integer and float columns
        bool BinaryBlobs = false; // blob bytes outside ASCII (only for binding strategies)
    };

    // A table with integer, decimal, float, text, date, datetime, timestamp, blob and nullable columns.
    void MakeTable(const QString& table) {
        Exec(QStringLiteral("drop table if exists ") + table);
        Exec(QStringLiteral("create table ") + table +
             QStringLiteral(
                 " (id int primary key, qty int null, price decimal(12,2) not null, ratio double null, "
                 "name varchar(40) null, note text null, day date null, made datetime null, "
                 "stamp timestamp null default null, photo blob null) engine=InnoDB"));
    }

    void MakeSource(const QString& table, int rows, TSourceFill options) {
        MakeTable(table);
        if (rows == 0) {
            return;
        }
        const QString nullEvery7 = options.NullNumbers ? QStringLiteral("when seq % 7 = 0 then null ")
                                                       : QStringLiteral("when false then null ");
        const QString blob = options.BinaryBlobs ? QStringLiteral("concat(x'00ff80', 'b', seq)")
                                                 : QStringLiteral("concat('blob-', seq)");
        Exec(QStringLiteral("insert into ") + table + QStringLiteral(" select seq, case ") + nullEvery7 +
             QStringLiteral("else seq * 3 end, seq * 1.25 - 100, case ") + nullEvery7 +
             QStringLiteral(R"(else seq / 8 end,
                case when seq % 11 = 0 then null when seq % 5 = 0 then concat('it''s "', seq, '" \\ é')
                     else concat('name ', seq) end,
                case when seq % 13 = 0 then null else concat('line one ', seq, '\r\nline two') end,
                case when seq % 9 = 0 then null else date '2000-01-01' + interval seq day end,
                case when seq % 9 = 1 then null else timestamp '2001-02-03 04:05:06' + interval seq minute end,
                case when seq % 10 = 0 then null else timestamp '2010-05-06 07:08:09' + interval seq minute end,
                case when seq % 6 = 0 then null else )") +
             blob + QStringLiteral(" end from seq_1_to_") + QString::number(rows));
    }

    // The destination structure of a table, filled from the database as the destination options do.
    std::unique_ptr<TDBTableStruct> TargetStruct(const QString& table, const QString& loadType) {
        auto s = std::make_unique<TDBTableStruct>();
        s->SetFactory(Factory.get());
        s->SchemaName = Database;
        s->TableName = table;
        s->FillStruct();
        s->LoadType = loadType;
        s->UpdateKey = QStringLiteral("id");
        return s;
    }

    // Every source row through the writer in the product's row loop.
    TConvertRun Run(TDataWriter& writer, const QString& sourceTable) {
        TTempDocuments documents; // the bad-row file goes there
        TUniDBReader reader;
        reader.SetConnection(&SourceConnection);
        reader.SourceType = QStringLiteral("Table");
        reader.TableName = sourceTable;
        reader.Sql = QStringLiteral("select * from ") + sourceTable + QStringLiteral(" order by id");
        return RunConverter(reader, writer, {BeforeRow, BeforeAfterWork});
    }

    TMysqlTestServer Server;
    QString Database;
    std::unique_ptr<TDBObjectFactory> Factory;
    TUniConnection SourceConnection;
    std::function<void()> BeforeAfterWork; // runs after the last row, before AfterWork
    std::function<void(int)> BeforeRow;    // runs before each row, with its 1-based number
    bool FOldDateTimeAsText = false;
};
