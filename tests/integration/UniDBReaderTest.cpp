/*
 * Integration tests of the database reader against the MySQL test server. SetUp gives each test
 * process its own database, builds two tables once per process, and turns on date-time-as-text,
 * which TearDown restores. Each test points the reader at a table or query, opens it and reads
 * rows through ReadAll, which walks the source the way the conversion loop does: jump to row 1,
 * then FilteredValue for every column until HasNext ends or the known count is passed. The logger
 * capture collects what the reader logs while a test runs.
 */
#include "core/UException.h"
#include "core/ULog.h"
#include "core/UMemoryLogAppender.h"
#include "dac/UUniConnection.h"
#include "read/UBlobUnloadOptions.h"
#include "read/UPartRowDataReader.h"
#include "read/UUniDBReader.h"
#include "session/UConvertGlobalStore.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Collects the lines of one logger while alive.
class TLogCapture {
public:
    // The appender is the member's own address, so the destructor must remove it before the member
    // is destroyed, or the logger would keep a dangling pointer.
    explicit TLogCapture(const QString& name) : FLogger(TLog::GetLogger(name)) {
        FLogger->AddAppender(&FLog);
    }
    ~TLogCapture() { FLogger->RemoveAppender(&FLog); }
    QString Text() const { return FLog.GetText(); }

private:
    TLogger* FLogger;
    TMemoryLogAppender FLog;
};

// Reads like the conversion loop: all rows as texts of every column, FilteredValue for each value.
QList<QStringList> ReadAll(TDataReader& reader) {
    QList<QStringList> rows;
    // The count is read once, before reading starts; GotoIndex(1) is skipped when it is 0 or the
    // unknown value -1.
    const int count = reader.GetRecordCount();
    if (count > 0) {
        reader.GotoIndex(1);
    }
    while (reader.HasNext()) {
        // With a known count the loop stops once the row index passes it, e.g. a count of 3 stops
        // at index 4; with an unknown count only HasNext ends it.
        if (!reader.IsRecordCountUnknown() && count < reader.GetRowIndex()) {
            break;
        }
        QStringList row;
        for (int c = 0; c < reader.GetFieldCount(); ++c) {
            row.append(reader.FilteredValue(c));
        }
        rows.append(row);
        reader.Next();
    }
    return rows;
}

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    // A missing file gives a marker rather than empty bytes, so a failed comparison shows why.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

class UniDBReaderTest : public testing::Test {
protected:
    void SetUp() override {
        TMysqlTestServer server;
        ASSERT_TRUE(GetMysqlTestServer(server));
        Connection.ProviderName = QStringLiteral("MySQL");
        Connection.Server = server.host;
        Connection.Port = server.port;
        Connection.Username = server.user;
        Connection.Password = server.password;
        Connection.Database = server.database;
        // The server's configured database is used only to create the per-process one; the
        // connection then reconnects to that database.
        Connection.Connect();
        // Test processes run side by side on one server: each gets a database of its own.
        const QString database = QStringLiteral("rdr_%1").arg(QCoreApplication::applicationPid());
        Connection.ExecSQL(QStringLiteral("create database if not exists ") + database);
        Connection.Disconnect();
        Connection.Database = database;
        Connection.Connect();
        // TablesMade is static, so the tables are built by the first test in a process and shared
        // by the rest, which must leave their rows unchanged.
        if (!TablesMade) {
            MakeTables();
            TablesMade = true;
        }
        Reader.SetConnection(&Connection);
        // The global setting is saved so TearDown can put back whatever value the process had.
        FOldDateTimeAsText = ConvertGlobalStore::DateTimeAsText();
        ConvertGlobalStore::SetDateTimeAsText(true);
    }
    void TearDown() override { ConvertGlobalStore::SetDateTimeAsText(FOldDateTimeAsText); }

    void MakeTables() {
        // Each table is dropped before it is created, so a database left over from an earlier run
        // starts clean; rdr_photos gets ids 1 to 2500 with photos 'img1' to 'img2500'.
        for (const char* sql : {
                 "drop table if exists rdr_items",
                 "create table rdr_items (id int primary key, name varchar(20), price decimal(10,2), "
                 "made datetime, day date, raw varbinary(10), note text)",
                 "insert into rdr_items values (1, 'a\"b', 12.50, '2009-03-01 14:05:09', '2009-03-01', "
                 "x'0A1B', 'n1'), (2, null, null, null, null, null, null), (3, 'c', -1.00, "
                 "'1999-12-31 23:59:59', '1999-12-31', x'', 'n3')",
                 "drop table if exists rdr_photos",
                 "create table rdr_photos (id int primary key, photo blob)",
                 "insert into rdr_photos select seq, concat('img', seq) from seq_1_to_2500",
             }) {
            Connection.ExecSQL(QString::fromUtf8(sql));
        }
    }

    void PointAtTable(const QString& table, const QString& sql) {
        Reader.SourceType = QStringLiteral("Table");
        Reader.TableName = table;
        Reader.Sql = sql;
    }

    static inline bool TablesMade = false;
    // Members are destroyed in reverse order, so the reader goes before the connection it uses.
    TUniConnection Connection; // declared before the reader, which must go first
    TUniDBReader Reader;
    bool FOldDateTimeAsText = false;
};

TEST_F(UniDBReaderTest, ReadsEveryValueAsText) {
    PointAtTable("rdr_items", "select * from rdr_items order by id");
    Reader.Open();
    // Open leaves the reader on row 1.
    EXPECT_EQ(Reader.GetRowIndex(), 1);
    EXPECT_EQ(Reader.GetRecordCount(), 3);
    EXPECT_EQ(Reader.GetFieldCount(), 7);
    EXPECT_EQ(Reader.GetFieldName(3), QStringLiteral("made"));
    const QList<QStringList> expected{
        {"1", "a\"b", "12.50", "2009-03-01 14:05:09", "2009-03-01", "0A1B", "n1"},
        {"2", "", "", "", "", "", ""},
        {"3", "c", "-1.00", "1999-12-31 23:59:59", "1999-12-31", "", "n3"},
    };
    const QList<QStringList> rows = ReadAll(Reader);
    EXPECT_EQ(rows, expected);
    // NULL is the null text, an empty value an empty one: writers tell them apart.
    ASSERT_EQ(rows.size(), 3);
    // Row 2 is NULL in every column but id, so each of those texts must be a null QString, not
    // just empty.
    for (int c = 1; c < 7; ++c) {
        EXPECT_TRUE(rows[1][c].isNull()) << c;
    }
    // The x'' value of row 3 is empty but not NULL.
    EXPECT_FALSE(rows[2][5].isNull());
    EXPECT_FALSE(Reader.HasNext());
    Reader.Close();
    // Close resets the counts to 0.
    EXPECT_EQ(Reader.GetRecordCount(), 0);
    EXPECT_EQ(Reader.GetFieldCount(), 0);

    // Opened again on other columns: each column is read by its own type again.
    PointAtTable("rdr_items", "select raw, made, id from rdr_items where id = 1");
    Reader.Open();
    EXPECT_EQ(ReadAll(Reader), (QList<QStringList>{{"0A1B", "2009-03-01 14:05:09", "1"}}));
    Reader.Close();
}

TEST_F(UniDBReaderTest, AFailedCountIsLoggedAndEveryRowIsStillRead) {
    TLogCapture log(QStringLiteral("Global"));
    // Two columns of one name: the SELECT runs, counting over it as a derived table cannot.
    Reader.SourceType = QStringLiteral("Query");
    Reader.Sql = QStringLiteral("select id as x, name as x from rdr_items order by id");
    Reader.Open();
    // -1 marks the count as unknown, so ReadAll relies on HasNext alone and still reads all 3
    // rows.
    EXPECT_EQ(Reader.GetRecordCount(), -1);
    EXPECT_TRUE(Reader.IsRecordCountUnknown());
    EXPECT_TRUE(log.Text().contains(
        QStringLiteral("count query error: select count(1) from (select id as x, name as x from rdr_items "
                       "order by id) a\r\n")));
    EXPECT_EQ(ReadAll(Reader).size(), 3);
}

TEST_F(UniDBReaderTest, PositioningNeverMovesBack) {
    PointAtTable("rdr_items", "select id from rdr_items order by id");
    Reader.Open();
    Reader.GotoIndex(3);
    EXPECT_EQ(Reader.GetValue(0), QStringLiteral("3"));
    // Asking for a lower index leaves the reader on row 3.
    Reader.GotoIndex(2);
    Reader.GotoIndex(1);
    EXPECT_EQ(Reader.GetRowIndex(), 3);
    EXPECT_EQ(Reader.GetValue(0), QStringLiteral("3"));
    Reader.Close();
    try {
        // Positioning a closed reader throws instead of doing nothing.
        Reader.GotoIndex(1);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Query is not active"));
    }
}

TEST_F(UniDBReaderTest, RowWindowOverADatabaseSource) {
    PointAtTable("rdr_photos", "select id from rdr_photos where id <= 100 order by id");
    Reader.Open();
    // The window skips the first 95 rows and asks for 10, but only rows 96 to 100 remain, so its
    // count is 5.
    auto window = CreateRowWindow(&Reader, 95, 10);
    EXPECT_EQ(window->GetRecordCount(), 5);
    const QList<QStringList> rows = ReadAll(*window);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows.front().front(), QStringLiteral("96"));
    EXPECT_EQ(rows.back().front(), QStringLiteral("100"));
}

TEST_F(UniDBReaderTest, LargeObjectsUnloadToNumberedFiles) {
    QTemporaryDir dir;
    TBlobUnloadOptions unload;
    unload.ToSeparateFile = true;
    unload.FolderRoot = dir.filePath("blobs");
    Reader.LobOptions = &unload;
    // The column alias PHOTO is the name that appears in the unloaded file's name.
    PointAtTable("rdr_photos", "select id, photo as PHOTO from rdr_photos order by id");
    Reader.Open();
    Reader.GotoIndex(2500);
    // Row 2500 is expected under folder 00000002, in a file named by the zero-padded row number
    // and the column name.
    const QString path = dir.filePath("blobs/00000002/00002500.PHOTO.blob");
    EXPECT_EQ(Reader.FilteredValue(1), path);
    EXPECT_EQ(ReadBytes(path), QByteArray("img2500"));
    EXPECT_EQ(Reader.GetValue(1), QStringLiteral("img2500")); // the bad-row file takes values inline

    // The option is read when a value is filtered, not at Open, so switching it off on an open
    // reader gives the value inline.
    unload.ToSeparateFile = false;
    EXPECT_EQ(Reader.FilteredValue(1), QStringLiteral("img2500"));
}

TEST_F(UniDBReaderTest, PreviewLimitsTableSourcesOnly) {
    PointAtTable("rdr_photos", "select id from rdr_photos order by id");
    Reader.SetFetchRows(7);
    // For a table source the preview appends a limit of 10 to the SQL, while the fetch-rows
    // setting stays 7.
    Reader.OpenFirst(10);
    EXPECT_EQ(Reader.Sql, QStringLiteral("select id from rdr_photos order by id limit 10"));
    EXPECT_EQ(Reader.GetRecordCount(), 10);
    EXPECT_EQ(Reader.GetFetchRows(), 7);
    Reader.Close();

    // A query is described, not run: its columns without rows.
    Reader.SourceType = QStringLiteral("Query");
    Reader.Sql = QStringLiteral("select id, id * 2 as twice from rdr_photos where id <= 20");
    // A query preview yields its columns but no rows and a count of 0.
    Reader.OpenFirst(10);
    EXPECT_EQ(Reader.GetFieldCount(), 2);
    EXPECT_EQ(Reader.GetFieldName(1), QStringLiteral("twice"));
    EXPECT_FALSE(Reader.HasNext());
    EXPECT_EQ(Reader.GetRecordCount(), 0);
    Reader.Close();

    PointAtTable("rdr_missing", "select * from rdr_missing");
    // Previewing a missing table does not throw; it yields no fields.
    EXPECT_NO_THROW(Reader.OpenFirst(10));
    EXPECT_EQ(Reader.GetFieldCount(), 0);
}

TEST_F(UniDBReaderTest, QueryOfSeveralStatementsIsRefusedAndScriptErrorsAreLogged) {
    Reader.SourceType = QStringLiteral("Query");
    Reader.Sql = QStringLiteral("set @base := 100;\nselect @base + id as v from rdr_items order by id");
    // Both the preview and the full open refuse the two-statement script, with the same message.
    for (const bool preview : {true, false}) {
        try {
            preview ? Reader.OpenFirst(10) : Reader.Open();
            ADD_FAILURE() << "a script was accepted as a query";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(),
                      QStringLiteral("A query source must be one statement that returns rows; the "
                                     "query holds 2 statements: set @base := 100; select @base + "
                                     "id as v from rdr_items order by id"));
        }
    }
    Reader.Sql = QStringLiteral("select coalesce(@base, 0) + id as v from rdr_items order by id");
    Reader.Open();
    // The result is 0 plus each id because @base was never set in this session.
    EXPECT_EQ(ReadAll(Reader), (QList<QStringList>{{"1"}, {"2"}, {"3"}})); // the SET never ran
    Reader.Close();

    TLogCapture global(QStringLiteral("Global"));
    TLogCapture cmdline(QStringLiteral("cmdline"));
    Reader.Sql = QStringLiteral("select nothing from rdr_items");
    // The failing SELECT throws, and its SQL is logged to both the Global and the cmdline loggers.
    EXPECT_THROW(Reader.Open(), Exception);
    EXPECT_TRUE(global.Text().contains(QStringLiteral("Script Error: select nothing from rdr_items\r\n")));
    EXPECT_TRUE(cmdline.Text().contains(QStringLiteral("Run sql error: select nothing from rdr_items\r\n")));
}

TEST_F(UniDBReaderTest, EmptySourceAndDatesWithoutCanonicalText) {
    PointAtTable("rdr_items", "select * from rdr_items where id < 0");
    Reader.Open();
    EXPECT_EQ(Reader.GetRecordCount(), 0);
    EXPECT_FALSE(Reader.HasNext());
    // An empty result still reports all 7 fields.
    EXPECT_EQ(Reader.GetFieldCount(), 7);
    Reader.Close();

    ConvertGlobalStore::SetDateTimeAsText(false);
    PointAtTable("rdr_items", "select made from rdr_items where id = 1");
    Reader.Open();
    // Without canonical date text only the prefix is checked, since the value's text may carry
    // more.
    EXPECT_TRUE(Reader.GetValue(0).startsWith(QStringLiteral("2009-03-01 14:05:09")));
}
