// Session files run in process by an application whose both ends are the private MariaDB: every
// MySQL column type copied by each convert type and load type and compared value for value with the
// source; the row window; many to many creating missing tables and their indexes; structure only.

#include "AllTypesFixture.h"
#include "app/UConvertSessionCmdHandler.h"
#include "app/UVeltrix.h"
#include "core/UStringList.h"
#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"
#include "logon/UDBLogon.h"
#include "logon/UDBObjectFactory.h"
#include "plugin/UDBConvertObjectFactory.h"
#include "session/UQuerySourceOptions.h"
#include "session/UTableItemMapDestColumnOptions.h"
#include "support/QtPrinters.h"
#include "support/TempDocuments.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The database framework with a MySQL destination.
class TMysqlToMysqlApp : public TVeltrix {
    PD_CLASS(TMysqlToMysqlApp)
public:
    QString ProductCode() const override { return QStringLiteral("MyToMy"); }

protected:
    friend class TConvertApp;
    using TVeltrix::TVeltrix;
};

// Customers hold a nullable unique column and a plain index; no large objects, so rows are batched.
const char* const CustomersTable =
    "CREATE TABLE %1 (id INT PRIMARY KEY, email VARCHAR(80) NULL, name VARCHAR(50) NOT NULL DEFAULT '', "
    "score DECIMAL(8,2) NULL, UNIQUE KEY uq_%1_email (email), KEY ix_%1_name (name)) CHARACTER SET utf8mb4";

// The outcome of one session. ok is RunSession's result and stays false when it throws.
// failedItems are the handler's failed items, and log holds any raised exception text followed by
// the lines of the run's log file.
struct TSessionRun {
    bool ok = false;
    QStringList failedItems;
    QStringList log;
};

// Each test gets its own source and destination databases on one MySQL server. Their names carry
// the process id, so test processes running beside each other never share them.
class SessionMysqlCopy : public testing::Test {
protected:
    void SetUp() override {
        // The ASSERTs end the test before its body when no test server is configured or the
        // temporary directory cannot be made.
        ASSERT_TRUE(GetMysqlTestServer(Server));
        ASSERT_TRUE(Dir.isValid());
        const QString pid = QString::number(QCoreApplication::applicationPid());
        Source = QStringLiteral("mcs_src_") + pid;
        Dest = QStringLiteral("mcs_dst_") + pid;
        App = TConvertApp::Create<TMysqlToMysqlApp>(QStringLiteral("/opt/p/Pendrake"), {});
        const TStringList params = MysqlLogonParams(Server);
        // Both factories log on with the same parameters, so source and destination are the same
        // server and differ only by database name.
        ASSERT_TRUE(App->SourceDBObjectFactory()->GetLogon()->LogonFromParams(params));
        ASSERT_TRUE(App->DestDBObjectFactory()->GetLogon()->LogonFromParams(params));
        MakeSource();
        ResetDest();
    }

    // Every helper statement goes through the source connection; destination tables are reached by
    // qualifying them with Dest, which the shared server allows.
    TUniConnection& Db() { return *App->SourceDBObjectFactory()->GetConnection(); }
    void Exec(const QString& sql) { Db().ExecSQL(sql); }

    // Builds the source database with the all-types table and rows from AllTypesFixture and two
    // customers tables. all_types_b is a copy with ids raised by 10, so its keys never meet those
    // of all_types in one target.
    void MakeSource() {
        Exec("DROP DATABASE IF EXISTS " + Source);
        Exec("CREATE DATABASE " + Source + " CHARACTER SET utf8mb4");
        // USE makes the unqualified table names below land in Source.
        Exec("USE " + Source);
        Exec(AllTypesTable);
        Exec(AllTypesRows);
        Exec("CREATE TABLE all_types_b LIKE all_types");
        Exec("INSERT INTO all_types_b SELECT * FROM all_types");
        Exec("UPDATE all_types_b SET id = id + 10");
        for (const char* table : {"customers", "customers_b"}) {
            // %1 fills both the table name and its index names, so customers_b gets
            // uq_customers_b_email and ix_customers_b_name.
            Exec(QString::fromLatin1(CustomersTable).arg(QLatin1String(table)));
        }
        // Customers 2 and 3 both have a NULL email, which the unique key allows, while customer 4
        // has an empty one; the doubled apostrophe stores D'Arcy.
        Exec("INSERT INTO customers VALUES (1, 'a@x.org', 'Ann', 1.5), (2, NULL, 'Bob', NULL), "
             "(3, NULL, 'Çelik', -2.25), (4, '', 'D''Arcy', 0)");
        Exec("INSERT INTO customers_b VALUES (101, 'z@x.org', 'Zoë', 9.99), (102, NULL, 'Yan', NULL)");
        // Switches back to the server's own database so no later unqualified statement reaches
        // Source.
        Exec("USE " + Server.database);
    }

    // An empty destination database; the listed source tables get twins there.
    void ResetDest(const QStringList& twins = {}) {
        Exec("DROP DATABASE IF EXISTS " + Dest);
        Exec("CREATE DATABASE " + Dest + " CHARACTER SET utf8mb4");
        for (const QString& table : twins) {
            // LIKE copies columns, key and indexes but no rows, so each twin starts empty with the
            // source's structure.
            Exec("CREATE TABLE " + Dest + "." + table + " LIKE " + Source + "." + table);
        }
    }

    // Returns the first column of the first row as text, or <no row> when the result is empty, so
    // a missing row is told apart from an empty value.
    QString Scalar(const QString& sql) {
        TUniQuery query;
        query.Connection = &Db();
        query.SetSQL(sql);
        query.Open();
        return query.Eof() ? QStringLiteral("<no row>") : query.Fields(0)->AsString();
    }

    // Returns one string per row, with its fields joined by a blank and NULL written as <null>; a
    // row (2, NULL) gives "2 <null>".
    QStringList Column(const QString& sql) {
        TUniQuery query;
        query.Connection = &Db();
        query.SetSQL(sql);
        query.Open();
        QStringList values;
        for (; !query.Eof(); query.Next()) {
            QStringList row;
            for (int i = 0; i < query.FieldCount(); ++i) {
                row.append(query.Fields(i)->IsNull() ? QStringLiteral("<null>")
                                                     : query.Fields(i)->AsString());
            }
            values.append(row.join(QLatin1Char(' ')));
        }
        return values;
    }

    // The rows of a table by id, each value as the server writes it as text (bytes in hexadecimal),
    // NULL as "<null>"; the columns are the source table's, so both sides read alike.
    QStringList RowsText(const QString& db, const QString& table) {
        // Builds one expression per source column, in column order: binary, blob and bit columns
        // are read through HEX, and all others are cast to text.
        const QStringList columns =
            Column("SELECT CASE WHEN data_type IN ('binary','varbinary','tinyblob','blob','mediumblob',"
                   "'longblob','bit') THEN CONCAT('HEX(`', column_name, '`)') ELSE CONCAT('CAST(`', "
                   "column_name, '` AS CHAR)') END FROM information_schema.columns WHERE table_schema = '" +
                   Source + "' AND table_name = '" + table + "' ORDER BY ordinal_position");
        QStringList parts;
        for (const QString& c : columns) {
            // IFNULL is needed because CONCAT_WS skips NULL arguments; without it a NULL would
            // vanish and shift the values after it.
            parts.append("IFNULL(" + c + ", '<null>')");
        }
        // Ordering by id makes rows compare alike whatever order they were inserted in.
        return Column("SELECT CONCAT_WS('|', " + parts.join(", ") + ") FROM " + db + "." + table +
                      " ORDER BY id");
    }

    // Writes a session file with a single [Load] section made of the given key lines, which must
    // end in a line feed, followed by ErrorsToAllow=0. Truncate lets several runs reuse one file
    // name.
    QString SessionFile(const QString& name, const QString& load) {
        const QString path = Dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(("[Load]\n" + load + "ErrorsToAllow=0\n").toUtf8());
        return path;
    }

    TSessionRun RunSession(const QString& file) {
        const QString logFile = Dir.filePath(QStringLiteral("run.log"));
        // The log of an earlier run is removed so only this run's lines are read.
        QFile::remove(logFile);
        TSessionRun run;
        TConvertSessionCmdHandler handler(App->SessionObjectFactory());
        try {
            // An exception leaves ok false and becomes the first log line; failed items and the
            // log file are still collected.
            run.ok = handler.RunSession(file, logFile);
        } catch (const std::exception& e) {
            run.log.append(QStringLiteral("raised: ") + QString::fromUtf8(e.what()));
        }
        run.failedItems = handler.FailedItems();
        run.log += LogLines(logFile);
        return run;
    }

    // A one-table, query or similar-tables session of the source and destination databases.
    QString TableLoad(const QString& sourceTable, const QString& destTable, const QString& loadType) {
        // LoadType is written as given, a number in these tests, and UpdateKey=id is written for
        // every load type.
        return "ConvertType=TableToTable\nSourceType=Table\nDestType=Table\nSourceSchema=" + Source +
               "\nSourceTable=" + sourceTable + "\nDestSchema=" + Dest + "\nDestTable=" + destTable +
               "\nLoadType=" + loadType + "\nUpdateKey=id\n";
    }
    QString QueryLoad(const QString& sql, const QString& destTable, const QString& loadType) {
        return "ConvertType=QueryToTable\nSourceType=Query\nDestType=Table\nSql=" + sql +
               "\nDestSchema=" + Dest + "\nDestTable=" + destTable + "\nLoadType=" + loadType +
               "\nUpdateKey=id\n";
    }
    QString SimilarLoad(const QString& tables, const QString& destTable, const QString& loadType) {
        return "ConvertType=TableSetToTable\nSourceType=TableSet\nDestType=Table\nSourceSchema=" + Source +
               "\nSelectedItems=" + tables + "\nDestSchema=" + Dest + "\nDestTable=" + destTable +
               "\nLoadType=" + loadType + "\nUpdateKey=id\n";
    }
    // tableMaps is a '|' separated list of ';' separated entries and is passed on unchanged; the
    // second field of each entry goes into SelectedItems. Example:
    // "-1;all_types;all_types|-1;customers;customers" gives SelectedItems=all_types,customers.
    QString AllLoad(const QString& tableMaps, const QString& loadType) {
        QStringList selected;
        for (const QString& entry : tableMaps.split(QLatin1Char('|'))) {
            selected.append(entry.section(QLatin1Char(';'), 1, 1));
        }
        return "ConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\nSourceSchema=" +
               Source + "\nSelectedItems=" + selected.join(QLatin1Char(',')) + "\nDestSchema=" + Dest +
               "\nLoadType=" + loadType + "\nTableMaps=" + tableMaps + "\n";
    }

    static void ExpectRun(const TSessionRun& run) {
        // The run's report without the per-column dumps of failed rows.
        const QStringList report = run.log.filter(QRegularExpression(QStringLiteral("^(?!Col: )")));
        EXPECT_TRUE(run.ok) << report.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(run.failedItems, QStringList());
    }

    TTempDocuments Documents; // bad-row files
    TMysqlTestServer Server;
    QTemporaryDir Dir;
    QString Source;
    QString Dest;
    std::unique_ptr<TMysqlToMysqlApp> App;
};
} // namespace

TEST_F(SessionMysqlCopy, EveryConvertTypeAndLoadTypeCopiesEveryValue) {
    // What the targets held before the run; every load type must leave exactly the source rows.
    const QString junk = "INSERT INTO %1.%2 (id) SELECT 999 FROM %3.%2 LIMIT 1";
    // Rows holding only the source ids, so an update must fill every other column.
    const QString sameKeys = "INSERT INTO %1.%2 (id) SELECT id FROM %3.%2";
    // Half the keys exist beforehand, so an upsert must update some rows and insert the rest. The
    // blank in "% 2" keeps QString::arg from reading it as a placeholder.
    const QString evenKeys = "INSERT INTO %1.%2 (id) SELECT id FROM %3.%2 WHERE id % 2 = 0";
    // The target table comes first, then its source table, as Case.tables expects.
    const QStringList all = {"all_types", "all_types"};
    const QStringList customers = {"customers", "customers"};
    struct Case {
        const char* name;
        QString file;
        QString load;
        QString prefill;           // run on each target table before the session
        QList<QStringList> tables; // target table, then the source tables whose rows it must hold
    };
    const QString allSql = "select * from " + Source + ".all_types order by id";
    const QString both = "-1;all_types;all_types|-1;customers;customers";
    // By the case names, LoadType 0, 1, 2 and 3 pair with append, replace, update and upsert, and
    // the all-tables cases use the words Append and Replace. The customers cases take the batched
    // path noted at CustomersTable.
    const Case cases[] = {
        {"table append, one by one", "a.uld", TableLoad("all_types", "all_types", "0"), {}, {all}},
        {"table replace, one by one", "r.uld", TableLoad("all_types", "all_types", "1"), junk, {all}},
        {"table update", "u.uld", TableLoad("all_types", "all_types", "2"), sameKeys, {all}},
        {"table upsert", "p.uld", TableLoad("all_types", "all_types", "3"), evenKeys, {all}},
        {"table append, batched", "ca.uld", TableLoad("customers", "customers", "0"), {}, {customers}},
        {"table replace, batched", "cr.uld", TableLoad("customers", "customers", "1"), junk, {customers}},
        {"table update, no lobs", "cu.uld", TableLoad("customers", "customers", "2"), sameKeys, {customers}},
        {"table upsert, no lobs", "cp.uld", TableLoad("customers", "customers", "3"), evenKeys, {customers}},
        {"query append", "a.ulq", QueryLoad(allSql, "all_types", "0"), {}, {all}},
        {"query replace",
         "r.ulq",
         QueryLoad("select * from " + Source + ".customers", "customers", "1"),
         junk,
         {customers}},
        {"query upsert", "p.ulq", QueryLoad(allSql, "all_types", "3"), evenKeys, {all}},
        {"similar append",
         "a.uls",
         SimilarLoad("customers,customers_b", "customers", "0"),
         {},
         {{"customers", "customers", "customers_b"}}},
        {"similar replace",
         "r.uls",
         SimilarLoad("customers,customers_b", "customers", "1"),
         junk,
         {{"customers", "customers", "customers_b"}}},
        {"similar upsert",
         "p.uls",
         SimilarLoad("all_types,all_types_b", "all_types", "3"),
         evenKeys,
         {{"all_types", "all_types", "all_types_b"}}},
        {"all append into existing tables", "a.ula", AllLoad(both, "Append"), {}, {all, customers}},
        {"all replace into existing tables", "r.ula", AllLoad(both, "Replace"), junk, {all, customers}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from empty twins of both tables, whatever the previous case left.
        ResetDest({"all_types", "customers"});
        for (const QStringList& tables : c.tables) {
            // The prefill runs once per target table of the case.
            if (!c.prefill.isEmpty()) {
                Exec(c.prefill.arg(Dest, tables.first(), Source));
            }
        }
        ExpectRun(RunSession(SessionFile(c.file, c.load)));
        for (const QStringList& tables : c.tables) {
            QStringList expected;
            // The expected rows are each source table's rows in listed order. For the similar
            // customers cases that is ids 1 to 4, then 101 and 102, which is also the id order in
            // which RowsText reads the target.
            for (const QString& table : tables.mid(1)) {
                expected += RowsText(Source, table);
            }
            EXPECT_EQ(RowsText(Dest, tables.first()), expected) << tables.first().toStdString();
        }
    }
}

TEST_F(SessionMysqlCopy, RowWindowTakesTheRowsAfterTheSkippedOnes) {
    // The source rows in id order; the error at the end of this test shows there are five.
    const QStringList source = RowsText(Source, "all_types");
    struct Case {
        const char* name;
        QString window;
        QStringList expected;
    };
    // Skipping 1 and taking 2 of the five rows gives the second and third, source.mid(1, 2). The
    // lower-case part works alike, and taking 50 after skipping 3 yields only the last two. With
    // All, LoadRows and SkipRows are ignored.
    const Case cases[] = {
        {"skip 1, take 2", "LoadRowsType=Part\nLoadRows=2\nSkipRows=1\n", source.mid(1, 2)},
        {"take more than there are", "LoadRowsType=part\nLoadRows=50\nSkipRows=3\n", source.mid(3)},
        {"window ignored for all rows", "LoadRowsType=All\nLoadRows=1\nSkipRows=4\n", source},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetDest({"all_types"});
        ExpectRun(RunSession(SessionFile("w.uld", TableLoad("all_types", "all_types", "0") + c.window)));
        EXPECT_EQ(RowsText(Dest, "all_types"), c.expected);
    }

    // Skipping every row fails the item and says why.
    ResetDest({"all_types"});
    // Skipping 5 of 5 rows with no LoadRows fails the item with the message checked below, and
    // nothing is written.
    const TSessionRun run = RunSession(
        SessionFile("w.uld", TableLoad("all_types", "all_types", "0") + "LoadRowsType=Part\nSkipRows=5\n"));
    EXPECT_FALSE(run.ok);
    EXPECT_TRUE(run.log.contains("Error: Skip rows (5) >= Total rows (5)"))
        << run.log.join('\n').toStdString();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM " + Dest + ".all_types"), "0");
}

TEST_F(SessionMysqlCopy, ManyToManyCreatesMissingTablesThenTheirIndexes) {
    // The server's general log tells in which order the new customers table got its rows and indexes
    // (only statements naming this process's destination: other test processes may run beside it).
    const QString logOutput = Scalar("SELECT @@global.log_output");
    Exec("SET GLOBAL log_output = 'TABLE'");
    // With TABLE output the general log can be read by SQL from mysql.general_log, which is
    // emptied first so only this run's statements remain.
    Exec("TRUNCATE TABLE mysql.general_log");
    // General logging is on only around the session run.
    Exec("SET GLOBAL general_log = 1");
    ExpectRun(RunSession(
        SessionFile("c.ula", AllLoad("-1;all_types;To Be Created|-1;customers;To Be Created|0;customers_b;x",
                                     "Append"))));
    Exec("SET GLOBAL general_log = 0");
    Exec("SET GLOBAL log_output = '" + logOutput + "'");
    // Keeps create and insert statements that name this destination's customers table. Each is
    // reduced to its first two words in lower case, in time order.
    QStringList statements =
        Column("SELECT LOWER(SUBSTRING_INDEX(CAST(argument AS CHAR), ' ', 2)) FROM mysql.general_log WHERE "
               "CAST(argument AS CHAR) LIKE '%`" +
               Dest +
               "`.`customers`%' AND command_type IN ('Query', 'Execute') AND "
               "(CAST(argument AS CHAR) LIKE 'create %' OR CAST(argument AS CHAR) LIKE 'insert %') ORDER BY "
               "event_time");
    // Four statements are expected: the table, its rows, then its two indexes.
    ASSERT_EQ(statements.size(), 4) << statements.join('\n').toStdString();
    EXPECT_EQ(statements.mid(0, 2), (QStringList{"create table", "insert into"}));
    statements = statements.mid(2);
    // The two index statements are sorted, so their own order does not matter; the unique one
    // reads "create unique".
    statements.sort();
    EXPECT_EQ(statements, (QStringList{"create index", "create unique"}));

    // Only the two tables mapped To Be Created exist afterwards; the customers_b entry leaves no
    // table in the destination.
    EXPECT_EQ(Column("SELECT table_name FROM information_schema.tables WHERE table_schema = '" + Dest +
                     "' ORDER BY table_name"),
              (QStringList{"all_types", "customers"}));
    for (const char* table : {"all_types", "customers"}) {
        EXPECT_EQ(RowsText(Dest, table), RowsText(Source, table)) << table;
    }
    // A nullable column keeps its NULLs under a unique key; only key columns become NOT NULL.
    EXPECT_EQ(
        Column("SELECT column_name, is_nullable FROM information_schema.columns WHERE table_schema = '" +
               Dest + "' AND table_name = 'customers' ORDER BY ordinal_position"),
        (QStringList{"id NO", "email YES", "name YES", "score YES"}));
    // The listing shows the key and both indexes under the source's names, with non_unique 1 only
    // for ix_customers_name.
    EXPECT_EQ(Column("SELECT index_name, non_unique, column_name FROM information_schema.statistics WHERE "
                     "table_schema = '" +
                     Dest + "' AND table_name = 'customers' ORDER BY index_name"),
              (QStringList{"ix_customers_name 1 name", "PRIMARY 0 id", "uq_customers_email 0 email"}));

    // Run again into the tables that exist now: Replace empties them and copies the rows once more.
    ExpectRun(RunSession(
        SessionFile("c.ula", AllLoad("-1;all_types;all_types|-1;customers;customers", "Replace"))));
    // Equal rows after Replace show that the first run's rows were removed before the copy, not
    // kept beside it.
    EXPECT_EQ(RowsText(Dest, "customers"), RowsText(Source, "customers"));
}

TEST_F(SessionMysqlCopy, StructOnlyCreatesTablesWithoutRows) {
    // Struct Only creates the two mapped tables and writes no rows into them.
    ExpectRun(RunSession(SessionFile(
        "s.ula", AllLoad("-1;all_types;To Be Created|-1;customers;To Be Created", "Struct Only"))));
    for (const char* table : {"all_types", "customers"}) {
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + Dest + "." + table), "0") << table;
    }
    // All 32 columns of all_types exist although no row was copied.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = '" + Dest +
                     "' AND table_name = 'all_types'"),
              "32");
}

TEST_F(SessionMysqlCopy, MissingSourceTableIsNamed) {
    ResetDest({"customers"});
    // The first map entry names a source table that does not exist; the second is a valid one.
    const TSessionRun run = RunSession(
        SessionFile("m.ula", AllLoad("-1;no_such_table;customers|-1;customers;customers", "Append")));
    EXPECT_FALSE(run.ok);
    // The log names the missing table in back quotes and adds the server's own message.
    EXPECT_TRUE(run.log.contains("Cannot read source table `" + Source + "`.`no_such_table`: Table '" +
                                 Source + ".no_such_table' doesn't exist"))
        << run.log.join('\n').toStdString();
    // The other item still runs.
    EXPECT_EQ(RowsText(Dest, "customers"), RowsText(Source, "customers"));
}

TEST_F(SessionMysqlCopy, TableMadeForAQueryTakesTheKindsOfItsColumns) {
    // Refresh reads the query's column description before it is handed to PrepareDestination.
    TQuerySourceOptions source;
    source.SetDBConvertObjectFactory(App->SourceConvertObjectFactory());
    source.Query.Sql = "select id, vc, fl, d, tm, bl from " + Source + ".all_types";
    source.Refresh();
    TTableItemMapDestColumnOptions columns;
    columns.SetFactories(App->SourceDBObjectFactory(), App->DestDBObjectFactory());
    // PrepareDestination creates from_query in Dest from the query's columns, returns its name and
    // sets NewTable because the table did not exist.
    EXPECT_EQ(columns.PrepareDestination("from_query", {}, source, Dest), "from_query");
    EXPECT_TRUE(columns.NewTable);
    // The kinds come from the query result: id is made bigint(20) and bl longblob.
    EXPECT_EQ(
        Column("SELECT column_name, column_type FROM information_schema.columns WHERE table_schema = '" +
               Dest + "' AND table_name = 'from_query' ORDER BY ordinal_position"),
        (QStringList{"id bigint(20)", "vc varchar(255)", "fl float", "d date", "tm time", "bl longblob"}));
}

TEST_F(SessionMysqlCopy, RowsRefusedInTheLastBatchGoToTheBadFileAndTheOthersStay) {
    // The destination holds customers 1 and 3 already: the single, last batch is refused at the end
    // of the rows and retried row by row; two rows fail, and both count.
    ResetDest({"customers"});
    // Ids 1 and 3 already exist with the name held, so two of the four source rows collide on the
    // key.
    Exec("INSERT INTO " + Dest + ".customers (id, name) VALUES (1, 'held'), (3, 'held')");
    const TSessionRun run = RunSession(SessionFile("held.uld", TableLoad("customers", "customers", "0")));

    // The held rows keep their names, and rows 2 and 4 arrive through the row-by-row retry.
    EXPECT_EQ(Column("SELECT id, name FROM " + Dest + ".customers ORDER BY id"),
              (QStringList{"1 held", "2 Bob", "3 held", "4 D'Arcy"}));
    const QString joined = run.log.join('\n');
    // The log shows a refused row's error, then the counts of refused and converted rows, two
    // each.
    EXPECT_TRUE(joined.contains("Duplicate entry '3' for key 'PRIMARY'")) << joined.toStdString();
    EXPECT_TRUE(joined.contains("2 rows can not convert.")) << joined.toStdString();
    EXPECT_TRUE(joined.contains("Total Convert Records: 2")) << joined.toStdString();
    // The item ends among the failed ones even though some rows were copied.
    EXPECT_EQ(run.failedItems.size(), 1); // done in part
    // The bad file's path is taken from its log line; MultilineOption lets $ match at the end of
    // that line inside the joined log.
    const QRegularExpressionMatch bad =
        QRegularExpression(QStringLiteral("Please see the Bad File: (.+)\\.$"),
                           QRegularExpression::MultilineOption)
            .match(joined);
    ASSERT_TRUE(bad.hasMatch()) << joined.toStdString();
    QFile file(bad.captured(1));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString rows = QString::fromUtf8(file.readAll());
    // Refused rows are written as values, with NULL as null and texts in apostrophes. Customer 3
    // appears once, so the failed batch did not add it a second time, and Bob, who was copied, is
    // absent.
    EXPECT_TRUE(rows.contains(QStringLiteral("3,null,'Çelik',-2.25"))) << rows.toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("'Ann'"))) << rows.toStdString();
    EXPECT_EQ(rows.count(QStringLiteral("Çelik")), 1);
    EXPECT_FALSE(rows.contains(QStringLiteral("Bob")));
}

// Tables and columns whose names hold quotes, back quotes, semicolons, comment markers, blanks and
// non-ASCII letters are copied by every statement kind (select, insert, truncate, update, upsert,
// create table, create index) as the names they are, never as SQL.
TEST_F(SessionMysqlCopy, HostileNamesAreCopiedAsNames) {
    // Table names mixing back quotes, SQL keywords, comment markers, semicolons, quotes and
    // non-ASCII letters.
    const QString one = QString::fromUtf8("hn`1 WHERE 1=0 UNION SELECT 9 -- ;/*c*/ 'q\" ü");
    const QString two = QString::fromUtf8("hn`2 -- /*c*/ 'q ü");
    // Wraps a name in back quotes and doubles those inside it: a`b becomes `a``b`.
    const auto quote = [](QString name) { return '`' + name.replace('`', "``") + '`'; };
    // The column names carry the same kinds of characters, one of them is the keyword values, and
    // the index name holds a semicolon and a comment marker.
    const QString columns = QString::fromUtf8(
        "(id INT PRIMARY KEY, `a``b` VARCHAR(20), `c;d -- e` INT, `f'g\"h` VARCHAR(20), "
        "`ä ö /*x*/` VARCHAR(20), `values` INT, KEY `ix;--x` (`c;d -- e`)) CHARACTER SET utf8mb4");
    for (const QString& table : {one, two}) {
        const QString name = Source + "." + quote(table);
        Exec("CREATE TABLE " + name + " " + columns);
        // The rows hold the same characters as values, and row 2 holds NULLs.
        Exec("INSERT INTO " + name +
             QString::fromUtf8(" VALUES (1, 'a`b', 1, 'it''s \"x\"', 'ä', 2), "
                               "(2, NULL, NULL, '--', '/*', NULL), (3, ';', 3, '`', 'ü', 4)"));
    }
    const auto rows = [&](const QString& db, const QString& table) {
        return Column("SELECT * FROM " + db + "." + quote(table) + " ORDER BY id");
    };
    const QStringList source = rows(Source, one);
    // All three rows must read back before any copy is compared.
    ASSERT_EQ(source.size(), 3);

    struct Case {
        const char* name;
        QString load;
        QString prefill; // run on the target before the session
    };
    const QString target = Dest + "." + quote(one);
    const QString load = "ConvertType=TableToTable\nSourceType=Table\nDestType=Table\nUpdateKey=id\n";
    // Schema and table names go into the session unquoted, so the program must quote them itself.
    const QString plain = load + "SourceSchema=" + Source + "\nSourceTable=" + one + "\nDestSchema=" + Dest +
                          "\nDestTable=" + one + "\n";
    // The replace prefill adds row 99, which must disappear; for update every key exists, for
    // upsert only key 2.
    const Case cases[] = {
        {"append", plain + "LoadType=0\n", {}},
        {"replace", plain + "LoadType=1\n", "INSERT INTO " + target + " (id) VALUES (99)"},
        {"update", plain + "LoadType=2\n", "INSERT INTO " + target + " (id) VALUES (1), (2), (3)"},
        {"upsert", plain + "LoadType=3\n", "INSERT INTO " + target + " (id) VALUES (2)"},
        // Names already written quoted in the session are taken as they are.
        {"quoted names",
         load + "SourceTable=" + quote(Source) + "." + quote(one) + "\nDestTable=" + quote(Dest) + "." +
             quote(one) + "\nLoadType=0\n",
         {}},
        {"query",
         "ConvertType=QueryToTable\nSourceType=Query\nDestType=Table\nSql=select * from " + Source + "." +
             quote(one) + "\nDestSchema=" + Dest + "\nDestTable=" + one + "\nLoadType=0\n",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetDest();
        // The target is recreated empty with LIKE for each case, then prefilled.
        Exec("CREATE TABLE " + target + " LIKE " + Source + "." + quote(one));
        if (!c.prefill.isEmpty()) {
            Exec(c.prefill);
        }
        ExpectRun(RunSession(SessionFile("h.uld", c.load)));
        EXPECT_EQ(rows(Dest, one), source);
    }

    // Many to many creates the missing table under the item's name ("/" made "_"), with its key and
    // index.
    ResetDest();
    // The item is written in double quotes in SelectedItems and bare in TableMaps.
    ExpectRun(RunSession(SessionFile(
        "h.ula", "ConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\nSourceSchema=" +
                     Source + "\nSelectedItems=\"" + two + "\"\nDestSchema=" + Dest +
                     "\nLoadType=Append\nTableMaps=-1;" + two + ";To Be Created\n")));
    EXPECT_EQ(rows(Dest, QString::fromUtf8("hn`2 -- _*c*_ 'q ü")), rows(Source, two));
    // Only this table exists in Dest here, so the listing shows just its key and the index named
    // ix;--x.
    EXPECT_EQ(
        Column("SELECT index_name, column_name FROM information_schema.statistics WHERE table_schema = '" +
               Dest + "' ORDER BY index_name"),
        (QStringList{QString::fromUtf8("ix;--x c;d -- e"), "PRIMARY id"}));
}

// A source table whose very name is a quoted name of another table (`db`.`t`) is read as itself,
// and is never taken for that other table as a destination.
TEST_F(SessionMysqlCopy, TableNamedLikeAQuotedNameIsNeverAnotherTable) {
    // The source table's name is the text `Dest`.`trap`, back quotes included.
    const QString trap = '`' + Dest + "`.`trap`";
    // Doubling the back quotes and wrapping the whole lets that text stand as one table name in
    // SQL.
    const QString quotedTrap = "`" + QString(trap).replace('`', "``") + "`";
    Exec("CREATE TABLE " + Source + "." + quotedTrap + " (id INT PRIMARY KEY, v VARCHAR(9))");
    Exec("INSERT INTO " + Source + "." + quotedTrap + " VALUES (1, 'mine')");
    ResetDest();
    // A real trap table in Dest holds a row that neither run may read or change.
    Exec("CREATE TABLE " + Dest + ".trap (id INT PRIMARY KEY, v VARCHAR(9))");
    Exec("INSERT INTO " + Dest + ".trap VALUES (99, 'password')");
    Exec("CREATE TABLE " + Dest + ".copy (id INT PRIMARY KEY, v VARCHAR(9))");

    ExpectRun(RunSession(SessionFile(
        "t.uld", "ConvertType=TableToTable\nSourceType=Table\nDestType=Table\nSourceSchema=" + Source +
                     "\nSourceTable=" + trap + "\nDestSchema=" + Dest + "\nDestTable=copy\nLoadType=0\n")));
    // The copy holds the source table's own row, not the one in Dest.trap.
    EXPECT_EQ(Column("SELECT id, v FROM " + Dest + ".copy"), QStringList{"1 mine"});

    // Naming the destination after this source table would give a name that reads as Dest.trap, so
    // the many-to-many run fails with the message below.
    const TSessionRun run = RunSession(SessionFile(
        "t.ula", "ConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\nSourceSchema=" +
                     Source + "\nSelectedItems=" + trap + "\nDestSchema=" + Dest +
                     "\nLoadType=Replace\nTableMaps=-1;" + trap + ";To Be Created\n"));
    EXPECT_FALSE(run.ok);
    EXPECT_TRUE(run.log.contains("The source table " + trap +
                                 " reads as a quoted name in the destination: give its destination table a "
                                 "name in TableMaps"))
        << run.log.join('\n').toStdString();
    // Dest.trap keeps its only row after the failed Replace.
    EXPECT_EQ(Column("SELECT id, v FROM " + Dest + ".trap"), QStringList{"99 password"});
}
