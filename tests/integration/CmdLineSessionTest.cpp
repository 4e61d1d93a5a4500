// Session files run by the executable from the private MariaDB into the fake Oracle client: each of
// the four kinds with the statements and binds the client received row for row, the error limit,
// and a workspace whose failing session does not stop the next one.

#include "CmdLineFixture.h"
#include <QDir>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A fixture for session runs. Before every test, cl_items (three rows) and cl_more (one row, with
// an index on name) are rebuilt in MariaDB, and the fake Oracle script is reset to describe
// CL_ITEMS.
class CmdLineSessionTest : public CmdLineTest {
protected:
    void SetUp() override {
        CmdLineTest::SetUp();
        auto mysql = Mysql();
        // The drops come first, so a table left by an earlier test cannot make CREATE fail. The
        // rows cover a NULL amount and date, a negative decimal and a quote inside a name, and
        // ItemRows expects each of them back.
        for (const char* sql :
             {"DROP TABLE IF EXISTS cl_items", "DROP TABLE IF EXISTS cl_more",
              "CREATE TABLE cl_items (id INT PRIMARY KEY, name VARCHAR(20), amount DECIMAL(10,2), made DATE)",
              "INSERT INTO cl_items VALUES (1, 'a', 1.50, '2024-01-02'), (2, 'b', NULL, NULL), "
              "(3, 'c''q', -3.25, '1999-12-31')",
              "CREATE TABLE cl_more (id INT PRIMARY KEY, name VARCHAR(20), amount DECIMAL(10,2), made DATE, "
              "KEY ix_more_name (name))",
              "INSERT INTO cl_more VALUES (10, 'x', 0.5, '2000-02-29')"}) {
            mysql->ExecSQL(QString::fromUtf8(sql));
        }
        // The default fake script, with no extra entries; tests that need row errors call Fake
        // again with their own entries.
        Fake();
    }

    // The destination script, with more statement entries when given.
    void Fake(const QByteArray& more = {}) const {
        // The dictionary describes CL_ITEMS with ItemColumns and ID as its key. The text in "more"
        // adds entries matched against statement text, such as the rowErrors used below.
        FakeScript(FakeDictionary(ItemColumns, {"CL_ITEMS"}, {"ID"}, more));
    }

    // A session file of the private MariaDB and the fake Oracle with the given "Load" keys.
    QString Session(const QString& name, const QByteArray& load) const {
        // Every session file gets the same logon sections: MariaDB on Server.port and the fake
        // Oracle as scott/tiger, followed by the given Load keys. The full path is returned, and
        // that path is what the log's first entry names.
        WriteFile(name, LogonSections(Server.port, "scott", "tiger") + "[Load]\n" + load);
        return Path(name);
    }

    // What the fake client was asked to write: data statements, their binds, commits, row errors.
    QStringList Written() const {
        // Keeps only the lines that show data reaching Oracle: prepared insert, truncate, delete
        // and create statements, bind lines beginning "bind 0 :P_", commits, rollbacks and row
        // errors. Dictionary lookups and other fake log lines fall out.
        static const QRegularExpression data(QStringLiteral(
            "^(prepare (insert|truncate|delete|create)|bind 0 :P_|commit|rollback|row-error)"));
        return FakeLog().filter(data);
    }

    // Matches the end of an entry, because error entries carry text before the message.
    bool HasEntryEndingWith(const QString& text) const {
        const QStringList entries = LogEntries();
        return std::any_of(entries.begin(), entries.end(),
                           [&](const QString& e) { return e.endsWith(text); });
    }

    // Turns rows into the bind lines of one-row statements, naming the columns in the order ID,
    // NAME, AMOUNT, MADE, so a two-value row covers only ID and NAME. Example: {"'2'", "'b'"}
    // gives "bind 0 :P_ID_0 '2'" then "bind 0 :P_NAME_0 'b'".
    static QStringList Binds(const QList<QStringList>& rows) {
        static const QStringList names = {"ID", "NAME", "AMOUNT", "MADE"};
        QStringList lines;
        for (const QStringList& row : rows) {
            for (int i = 0; i < row.size(); ++i) {
                lines << "bind 0 :P_" + names.at(i) + "_0 " + row.at(i);
            }
        }
        return lines;
    }

    // The source line that the log writes for a table item, qualified by the MariaDB database
    // name.
    QString From(const QString& table) const { return "From Table: " + Server.database + "." + table; }

    // The one-row insert into CL_ITEMS. In these raw strings \r\n is four characters, as the fake
    // log line holds them, not a line break.
    static inline const QString Insert4 =
        R"(prepare insert into "SCOTT"."CL_ITEMS" ("ID","NAME","AMOUNT","MADE") )"
        R"(\r\n  values (:p_ID_0,:p_NAME_0,:p_AMOUNT_0,:p_MADE_0) )";
    // cl_items' three rows as the fake client records their binds: text quoted, NULL bare, the
    // quote in c'q left undoubled, and amounts with two decimals.
    static inline const QList<QStringList> ItemRows = {{"'1'", "'a'", "'1.50'", "'2024-01-02'"},
                                                       {"'2'", "'b'", "NULL", "NULL"},
                                                       {"'3'", "'c'q'", "'-3.25'", "'1999-12-31'"}};
    static inline const QString ToItems = R"(To Table: "SCOTT"."CL_ITEMS")";

    // The table that ends a run of the two tables.
    static inline const QStringList BothTablesCounted = {
        "Item      Result   Read  Written  Refused  Not converted",
        "cl_items  Success     3        3        0              0",
        "cl_more   Success     1        1        0              0"};
};
} // namespace

// Three kinds run in the loop with exact log and write checks. The many-to-many session follows
// after the loop, because its created table's statement is checked only by prefix.
TEST_F(CmdLineSessionTest, EachSessionKindWritesEveryRowIntoOracle) {
    // No errors are allowed, and the default fake script refuses no row, so every row must be
    // written.
    const QByteArray common = "LoadRowsType=All\nErrorsToAllow=0\n";
    // LoadType=1 here, and its expected writes begin with a truncate of CL_ITEMS. The other
    // sessions use 0 or Append and start straight with the insert.
    const QString table =
        Session("t.uld", "ConvertType=TableToTable\nSourceType=Table\nDestType=Table\n"
                         "SourceSchema=" +
                             Server.database.toUtf8() +
                             "\nSourceTable=cl_items\nDestSchema=SCOTT\nDestTable=CL_ITEMS\n"
                             "LoadType=1\n" +
                             common);
    // The {<br>} in Sql becomes a line break, which the From Query entry shows as \r\n. DestFields
    // names ID and NAME, so only those two columns are inserted and bound.
    const QString query =
        Session("q.ulq", "ConvertType=QueryToTable\nSourceType=Query\nDestType=Table\n"
                         "Sql=select id, name from cl_items{<br>}where id >= 2 order by id\n"
                         "DestSchema=SCOTT\nDestTable=CL_ITEMS\nDestFields=ID;;;|NAME;;;\n"
                         "LoadType=0\n" +
                             common);
    // Two source tables into one destination table.
    const QString similar =
        Session("s.uls", "ConvertType=TableSetToTable\nSourceType=TableSet\nDestType=Table\n"
                         "SourceSchema=" +
                             Server.database.toUtf8() +
                             "\nSelectedItems=cl_items,cl_more\nDestSchema=SCOTT\n"
                             "DestTable=CL_ITEMS\nLoadType=0\n" +
                             common);
    // TableMaps sends cl_items to the existing CL_ITEMS and marks cl_more "To Be Created", so its
    // row goes to a new CL_MORE.
    const QString all =
        Session("a.ula", "ConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\n"
                         "SourceSchema=" +
                             Server.database.toUtf8() +
                             "\nSelectedItems=cl_items,cl_more\nDestSchema=SCOTT\nLoadType=Append\n"
                             "TableMaps=-1;cl_items;CL_ITEMS|-1;cl_more;To Be Created\n" +
                             common);
    const QString moreRow = "bind 0 :P_ID_0 '10'";

    struct Case {
        QString file;
        QStringList entries;
        QStringList written;
    };
    // The query case selects ids 2 and 3 only: two records, each binding just ID and NAME.
    const Case cases[] = {
        {table,
         {"[info]\t" + table, "Start Convert", From("cl_items"), ToItems, "3 records    Elapsed: T",
          Counts(3, 3), "Total Convert Records: 3", "End Convert"},
         QStringList{R"(prepare truncate table "SCOTT"."CL_ITEMS")", Insert4} + Binds(ItemRows) +
             QStringList{"commit"}},
        {query,
         {"[info]\t" + query, "Start Convert",
          "From Query: select id, name from cl_items\r\nwhere id >= 2 order by id", ToItems,
          "2 records    Elapsed: T", Counts(2, 2), "Total Convert Records: 2", "End Convert"},
         QStringList{
             R"(prepare insert into "SCOTT"."CL_ITEMS" ("ID","NAME") \r\n  values (:p_ID_0,:p_NAME_0) )"} +
             Binds({{"'2'", "'b'"}, {"'3'", "'c'q'"}}) + QStringList{"commit"}},
        {similar,
         QStringList{"[info]\t" + similar, "Start Convert", From("cl_items"), ToItems,
                     "3 records    Elapsed: T", Counts(3, 3), From("cl_more"), ToItems,
                     "1 records    Elapsed: T", Counts(1, 1), "Total Convert Records: 4", "End Convert",
                     "Total 2 tables", "Converted 2 tables", "Succeeded 2 tables",
                     "Failed (partly) 0 tables"} +
             BothTablesCounted,
         // One writer serves both tables: one statement, one commit at the end.
         QStringList{Insert4} +
             Binds(ItemRows + QList<QStringList>{{"'10'", "'x'", "'0.50'", "'2000-02-29'"}}) +
             QStringList{"commit"}},
    };
    // Each case runs on its own, with the log and fake.log removed first, so its checks see only
    // its own lines.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        QFile::remove(LogPath());
        QFile::remove(Path("fake.log"));
        const TRunResult r = Run({"session=" + c.file, LogFileParam()});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(LogEntries(), c.entries);
        EXPECT_EQ(Written(), c.written);
        EXPECT_EQ(r.out, "");
        // A successful session writes nothing to either stream.
        EXPECT_EQ(r.err, "");
    }

    // Many to many: the missing table is created (in Oracle's case) before its rows and indexed after them.
    QFile::remove(LogPath());
    QFile::remove(Path("fake.log"));
    // Only after cl_items is done does the run create CL_MORE, insert its row and add its index.
    const TRunResult r = Run({"session=" + all, LogFileParam()});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(LogEntries(),
              QStringList({"[info]\t" + all, "Start Convert", From("cl_items"), ToItems,
                           "3 records    Elapsed: T", Counts(3, 3), From("cl_more"),
                           R"(To Table: "SCOTT"."CL_MORE")", "1 records    Elapsed: T", Counts(1, 1),
                           "Total Convert Records: 4", "End Convert", "Total 2 tables", "Converted 2 tables",
                           "Succeeded 2 tables", "Failed (partly) 0 tables"}) +
                  BothTablesCounted);
    const QStringList written = Written();
    // 22 lines in all. Indices 0 to 13 are cl_items: the insert, 12 binds and a commit. Index 14
    // is the create table, 15 the insert into CL_MORE, 16 to 20 its 4 binds and a commit, and 21
    // the create index.
    ASSERT_EQ(written.size(), 22) << written.join('\n').toStdString();
    EXPECT_EQ(written.mid(0, 14), QStringList{Insert4} + Binds(ItemRows) + QStringList{"commit"});
    EXPECT_TRUE(written.at(14).startsWith(R"(prepare create table "SCOTT"."CL_MORE" ()")) << written.at(14);
    EXPECT_TRUE(written.at(15).startsWith(R"(prepare insert into "SCOTT"."CL_MORE" )")) << written.at(15);
    EXPECT_EQ(written.mid(16, 5), Binds({{"'10'", "'x'", "'0.50'", "'2000-02-29'"}}) + QStringList{"commit"});
    // The index keeps its MariaDB name with the destination table name appended.
    EXPECT_EQ(written.at(21), R"(prepare create index ix_more_name_CL_MORE on "SCOTT"."CL_MORE" ("NAME"))");
}

// Seven rows in cl_items and an error limit of 2: the third refusal stops the item, and the exit
// code turns to 1.
TEST_F(CmdLineSessionTest, ErrorLimitStopsTheItemAndFailsTheRun) {
    auto mysql = Mysql();
    mysql->ExecSQL("INSERT INTO cl_items VALUES (4, 'd', 4, NULL), (5, 'e', 5, NULL), (6, 'f', 6, NULL), "
                   "(7, 'g', 7, NULL)");
    // Rows 2 to 6 are refused; the limit of 2 stops the item at the third refusal. The refusals must be
    // known row by row for that: one statement per row (with arrays they become known when an array
    // runs, here after the last of the seven rows).
    ASSERT_TRUE(QDir().mkpath(Path("config/Pendrake")));
    // This config file turns array DML off, which gives the one statement per row that the comment
    // above needs.
    WriteFile("config/Pendrake/config.ini", "[DBImport]\nOracleArrayDML=0\n");
    QByteArray errors;
    // Builds the rowErrors keys "1" to "5". The keys count the executions of the matched insert
    // from zero, so key 1 is the second row, which is why rows 2 to 6 are the ones refused.
    for (int i = 1; i <= 5; ++i) {
        errors += QByteArray(errors.isEmpty() ? "" : ", ") + "\"" + QByteArray::number(i) +
                  "\": \"ORA-01438: value larger than specified precision allowed for this column\"";
    }
    Fake(R"({"match": "insert into \"SCOTT\".\"CL_ITEMS\"", "rowErrors": {)" + errors + "}}");
    const QString file =
        Session("limit.uld", "ConvertType=TableToTable\nSourceType=Table\nDestType=Table\n"
                             "SourceSchema=" +
                                 Server.database.toUtf8() +
                                 "\nSourceTable=cl_items\nDestSchema=SCOTT\nDestTable=CL_ITEMS\n"
                                 "LoadType=0\nErrorsToAllow=2\n");
    const TRunResult r = Run({"session=" + file, LogFileParam()});
    EXPECT_EQ(r.exitCode, 1);
    const QStringList entries = LogEntries();
    // 13 entries: the session path, Start Convert, the three row errors at indices 2 to 4, then
    // the eight entries compared below.
    ASSERT_EQ(entries.size(), 13) << entries.join("\n").toStdString();
    EXPECT_EQ(entries.mid(0, 2), QStringList({"[info]\t" + file, "Start Convert"}));
    for (int row = 2; row <= 4; ++row) {
        const QString& entry = entries.at(row);
        EXPECT_TRUE(entry.startsWith("Write Data Error, at: Row " + QString::number(row) + "\r\n")) << entry;
        EXPECT_TRUE(
            entry.endsWith("ORA-01438: value larger than specified precision allowed for this column"))
            << entry;
    }
    // The refused rows go to a CSV named after the item, under the home folder inside the test
    // folder.
    const QString badFile = Path("home") + "/Documents/Pendrake/cl_items_bad.csv";
    EXPECT_EQ(entries.mid(5),
              QStringList({"Maxinum error count (2) exceeded. ",
                           "On record index 4, Please see the Bad File: " + badFile + ".", From("cl_items"),
                           ToItems, "1 records    Elapsed: T.  3 rows can not convert.", Counts(4, 1, 3),
                           "Total Convert Records: 1", "End Convert"}));
    EXPECT_TRUE(QFile::exists(badFile));

    const QString refused =
        "row-error 0 ORA-01438: value larger than specified precision allowed for this column";
    const QList<QStringList> rows = {
        ItemRows.at(0), ItemRows.at(1), ItemRows.at(2), {"'4'", "'d'", "'4.00'", "NULL"}};
    // One statement, then the first row's binds. Rows 2 to 4 each follow with their row error, and
    // a single commit closes the item after the stop.
    QStringList written = QStringList{Insert4} + Binds({rows.at(0)});
    for (int i = 1; i <= 3; ++i) {
        written += Binds({rows.at(i)}) + QStringList{refused};
    }
    EXPECT_EQ(Written(), written + QStringList{"commit"});
    // The row errors and the item's outcome reach standard error too.
    EXPECT_EQ(r.err.count("ORA-01438"), 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("error: session " + file + ": failed or partly converted: "))
        << r.err.toStdString();
    EXPECT_EQ(r.out, "");
}

// Four sessions in one workspace: a good one, one that fails on its source, a query, and one with
// no items. Each still runs, and the last two failures set the exit code to 1.
TEST_F(CmdLineSessionTest, WorkspaceGoesOnAfterAFailingSession) {
    const QByteArray table = "ConvertType=TableToTable\nSourceType=Table\nDestType=Table\nSourceSchema=" +
                             Server.database.toUtf8() +
                             "\nDestSchema=SCOTT\nDestTable=CL_ITEMS\nLoadType=0\n";
    const QString first = Session("first.uld", table + "SourceTable=cl_more\n");
    // cl_missing does not exist in MariaDB, so this session fails while reading its source, and
    // the server's message is logged.
    const QString second = Session("second.uld", table + "SourceTable=cl_missing\n");
    const QString third =
        Session("third.ulq", "ConvertType=QueryToTable\nSourceType=Query\nDestType=Table\n"
                             "Sql=select id, name from cl_items where id = 1\nDestSchema=SCOTT\n"
                             "DestTable=CL_ITEMS\nDestFields=ID;;;|NAME;;;\nLoadType=0\n");
    // SelectedItems is empty. The session converts nothing, which is an error of its own at the
    // end of the workspace.
    const QString empty =
        Session("empty.uls", "ConvertType=TableSetToTable\nSourceType=TableSet\nDestType=Table\n"
                             "SelectedItems=\nDestSchema=SCOTT\nDestTable=CL_ITEMS\n");
    // Plain LF line ends and no blank lines, unlike the run tests' workspace.
    WriteFile("nightly.txt", (QStringList{first, second, third, empty}.join('\n') + '\n').toUtf8());
    // The logons come from the first session's sections.
    const TRunResult r = Run({"workspace=" + Path("nightly.txt"), "session=" + first, LogFileParam()});
    EXPECT_EQ(r.exitCode, 1);
    const QString end = "Total Convert Records: ";
    ExpectEntries(LogEntries(), {"[info]\t" + Path("nightly.txt"),
                                 // first: converted
                                 "[info]\t" + first, "Start Convert", From("cl_more"), ToItems,
                                 "1 records    Elapsed: T", Counts(1, 1), end + "1", "End Convert",
                                 // second: fails naming the missing table, with the server's message
                                 "[info]\t" + second, "Start Convert", "Convert Failed",
                                 "ConvertSessionExecutor.Convert GridDataConverter.Execute Exception",
                                 "Cannot read source table `" + Server.database + "`.`cl_missing`: Table '" +
                                     Server.database + ".cl_missing' doesn't exist",
                                 end + "0", "End Convert",
                                 // third: still runs
                                 "[info]\t" + third, "Start Convert",
                                 "From Query: select id, name from cl_items where id = 1", ToItems,
                                 "1 records    Elapsed: T", Counts(1, 1), end + "1", "End Convert",
                                 // a session without items converts nothing and says so
                                 "[info]\t" + empty, "Start Convert", end + "0", "End Convert",
                                 "[error]\tno item to convert in session file: " + empty});
    // Only the first and third sessions send data. The second fails before any statement, and the
    // fourth has nothing to send.
    const QStringList written =
        QStringList{Insert4} + Binds({{"'10'", "'x'", "'0.50'", "'2000-02-29'"}}) +
        QStringList{
            "commit",
            R"(prepare insert into "SCOTT"."CL_ITEMS" ("ID","NAME") \r\n  values (:p_ID_0,:p_NAME_0) )"} +
        Binds({{"'1'", "'a'"}}) + QStringList{"commit"};
    EXPECT_EQ(Written(), written);
    EXPECT_TRUE(r.err.contains("error: session " + second + ": failed or partly converted: "))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("error: no item to convert in session file: " + empty)) << r.err.toStdString();
}

// A query source is one statement that returns rows: any other text is refused before any of it
// runs, and a query that is fine is described without being run.
TEST_F(CmdLineSessionTest, QuerySourceRunsOneRowStatementOnly) {
    auto mysql = Mysql();
    mysql->ExecSQL("DROP TABLE IF EXISTS ql_log");
    mysql->ExecSQL("DROP FUNCTION IF EXISTS ql_touch");
    mysql->ExecSQL("CREATE TABLE ql_log (n INT)");
    // Every evaluation leaves a row in ql_log: counts how often the query really ran.
    mysql->ExecSQL("CREATE FUNCTION ql_touch(v INT) RETURNS INT MODIFIES SQL DATA "
                   "BEGIN INSERT INTO ql_log VALUES (v); RETURN v; END");
    // Runs a one-value query on the MariaDB connection and returns its first column as an integer.
    const auto count = [&](const QString& sql) {
        TUniQuery query;
        query.Connection = mysql.get();
        query.SetSQL(sql);
        query.Open();
        return query.Fields(0)->AsInteger();
    };
    const QByteArray dest = "DestSchema=SCOTT\nDestTable=CL_ITEMS\nDestFields=ID;;;|NAME;;;\nLoadType=0\n";
    const QString rule = "A query source must be one statement that returns rows";
    // Each refused text would change ql_log if it ran: the leading insert, the trailing drop, the
    // delete, and ql_touch, which inserts a row. The empty Sql gets a message of its own, built
    // below because it names the file.
    const struct {
        const char* name;
        QByteArray sql;
        QString message;
    } refused[] = {
        {"lead.ulq", "insert into ql_log values (1); select id, name from cl_items",
         rule +
             "; the query holds 2 statements: insert into ql_log values (1); select id, name from cl_items"},
        {"tail.ulq", "select id, name from cl_items;{<br>}drop table ql_log",
         rule + "; the query holds 2 statements: select id, name from cl_items; drop table ql_log"},
        {"dml.ulq", "delete from ql_log",
         rule + " (SELECT or WITH); this one begins with \"delete\": delete from ql_log"},
        {"into.ulq", "select ql_touch(id) into @x from cl_items limit 1",
         rule + "; the server describes no result columns for: select ql_touch(id) into @x from cl_items "
                "limit 1"},
        {"empty.ulq", "", ""},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // A marker row before every case. If any refused text ran, ql_log would gain a row, lose
        // the marker or be dropped.
        mysql->ExecSQL("INSERT INTO ql_log VALUES (100)");
        QFile::remove(LogPath());
        QFile::remove(Path("fake.log"));
        const QString file = Session(c.name, "ConvertType=QueryToTable\nSourceType=Query\nDestType=Table\n"
                                             "Sql=" +
                                                 c.sql + "\n" + dest);
        // Only the empty case builds its message here, because that message names the session
        // file.
        const QString message = c.message.isEmpty() ? "The query source has no query: the key Sql in section "
                                                      "[Load] of " +
                                                          file + " is empty or missing"
                                                    : c.message;
        const TRunResult r = Run({"session=" + file, LogFileParam()});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(HasEntryEndingWith(message)) << LogEntries().join('\n').toStdString();
        EXPECT_TRUE(r.err.contains(message)) << r.err.toStdString();
        EXPECT_EQ(Written(), QStringList());
        // Nothing of the text ran: the marker row is the only one, and the table is still there.
        EXPECT_EQ(count("select count(*) from ql_log"), 1);
        EXPECT_EQ(count("select count(*) from ql_log where n = 100"), 1);
        // Clears ql_log, so the next case starts with only its own marker.
        mysql->ExecSQL("DELETE FROM ql_log");
    }

    // A query that is fine runs once for its rows: describing its columns runs nothing.
    QFile::remove(LogPath());
    // A trailing semicolon still counts as one statement. Each of the three rows calls ql_touch
    // once, so exactly 3 rows in ql_log show the query was evaluated once, and that describing its
    // columns added none.
    const QString fine = Session("fine.ulq", "ConvertType=QueryToTable\nSourceType=Query\nDestType=Table\n"
                                             "Sql=select ql_touch(id) id, name from cl_items order by id;\n" +
                                                 dest);
    const TRunResult r = Run({"session=" + fine, LogFileParam()});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(LogEntries().contains("3 records    Elapsed: T")) << LogEntries().join('\n').toStdString();
    EXPECT_EQ(count("select count(*) from ql_log"), 3);
    mysql->ExecSQL("DROP FUNCTION ql_touch");
    mysql->ExecSQL("DROP TABLE ql_log");
}

// Source and destination names that hold back quotes, semicolons, comment markers, quotes, blanks and
// non-ASCII letters reach the fake Oracle quoted as one name in every statement; a destination name
// Oracle cannot quote is refused before anything is sent.
TEST_F(CmdLineSessionTest, HostileNamesReachOracleAsNames) {
    // The source name holds a back quote, a comment marker, a semicolon, a block comment, a single
    // quote, a blank and ü. The destination name holds the text of a second statement.
    const QString source = QString::fromUtf8("cl`x -- ;/*c*/ 'q ü");
    const QString dest = QString::fromUtf8("CL_ITEMS; drop table x -- /*c*/ 'q' ü");
    auto mysql = Mysql();
    // Inside MariaDB back quotes, the back quote in the name is doubled.
    mysql->ExecSQL("DROP TABLE IF EXISTS `cl``x -- ;/*c*/ 'q ü`");
    mysql->ExecSQL(
        QString::fromUtf8("CREATE TABLE `cl``x -- ;/*c*/ 'q ü` (id INT PRIMARY KEY, name VARCHAR(20), "
                          "amount DECIMAL(10,2), made DATE, KEY `ix;--x` (name)) CHARACTER SET utf8mb4"));
    // Copies cl_items' three rows, so every run binds three IDs.
    mysql->ExecSQL(QString::fromUtf8("INSERT INTO `cl``x -- ;/*c*/ 'q ü` SELECT * FROM cl_items"));
    const QString quotedDest = "\"SCOTT\".\"" + dest + "\"";
    const QByteArray load = "ConvertType=TableToTable\nSourceType=Table\nDestType=Table\nSourceSchema=" +
                            Server.database.toUtf8() + "\nSourceTable=" + source.toUtf8() +
                            "\nDestSchema=SCOTT\nUpdateKey=ID\n";
    const struct {
        const char* loadType;
        QString statement;
    } cases[] = {
        {"1", "prepare truncate table " + quotedDest},
        {"0",
         "prepare insert into " + quotedDest + " (\"ID\",\"NAME\",\"AMOUNT\",\"MADE\") \\r\\n  values (..."},
        {"2", "prepare update " + quotedDest + " set \"NAME\"=:p_NAME_0,..."},
        {"3", "prepare MERGE INTO " + quotedDest + " USING dual ON (\"ID\"=:p_ID_0)..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loadType);
        QFile::remove(Path("fake.log"));
        const QString file =
            Session("h.uld", load + "DestTable=" + dest.toUtf8() + "\nLoadType=" + c.loadType + "\n");
        const TRunResult r = Run({"session=" + file, LogFileParam()});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        static const QRegularExpression written(QStringLiteral("^prepare (truncate|insert|update|MERGE) "));
        const QStringList prepared = FakeLog("prepare ").filter(written);
        ASSERT_FALSE(prepared.isEmpty()) << FakeLog().join('\n').toStdString();
        // Only the first data statement is compared; for load type 1, the inserts after the
        // truncate are not checked here.
        ExpectEntries(prepared.mid(0, 1), {c.statement});
        // Three ID binds per run, one for each source row, whatever the load type.
        EXPECT_EQ(FakeLog("bind 0 :P_ID_0").size(), 3);
    }

    // A name with a double quote cannot be written in Oracle: refused, nothing sent.
    QFile::remove(LogPath());
    QFile::remove(Path("fake.log"));
    // Same load keys, with a destination name that holds a double quote.
    const QString refused = Session("q.uld", load + "DestTable=CL\"ITEMS\nLoadType=1\n");
    const TRunResult r = Run({"session=" + refused, LogFileParam()});
    EXPECT_EQ(r.exitCode, 1);
    const QString message = "An Oracle name cannot contain a double quote or a null character: CL\"ITEMS";
    EXPECT_TRUE(HasEntryEndingWith(message)) << LogEntries().join('\n').toStdString();
    EXPECT_TRUE(r.err.contains(message)) << r.err.toStdString();
    // Nothing is sent to the fake client: no statement, bind or commit.
    EXPECT_EQ(Written(), QStringList());

    // A table created for the source keeps its name, which no unquoted name can spell (its plain
    // columns take Oracle's case); its index name is quoted as well. (Names in
    // the item map cannot hold ";", its separator.)
    const QString other = QString::fromUtf8("cl`y -- /*c*/ 'q ü");
    mysql->ExecSQL(QString::fromUtf8("DROP TABLE IF EXISTS `cl``y -- /*c*/ 'q ü`"));
    // The new table is made LIKE the first one, so it also carries the index `ix;--x` on name.
    mysql->ExecSQL(QString::fromUtf8("CREATE TABLE `cl``y -- /*c*/ 'q ü` LIKE `cl``x -- ;/*c*/ 'q ü`"));
    mysql->ExecSQL(QString::fromUtf8("INSERT INTO `cl``y -- /*c*/ 'q ü` SELECT * FROM cl_items"));
    QFile::remove(Path("fake.log"));
    const QString all =
        Session("h.ula", "ConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\n"
                         "SourceSchema=" +
                             Server.database.toUtf8() + "\nSelectedItems=\"" + other.toUtf8() +
                             "\"\nDestSchema=SCOTT\nLoadType=Append\nTableMaps=-1;" + other.toUtf8() +
                             ";To Be Created\n");
    const TRunResult created = Run({"session=" + all, LogFileParam()});
    EXPECT_EQ(created.exitCode, 0) << created.err.toStdString();
    // The table takes the item's name, "/" made "_" as every many-to-many destination.
    const QString quotedOther = QString::fromUtf8("\"SCOTT\".\"cl`y -- _*c*_ 'q ü\"");
    ExpectEntries(FakeLog("prepare create"),
                  {"prepare create table " + quotedOther + " (...",
                   QString::fromUtf8("prepare create index \"ix;--x_cl`y--_*c*_'qü\" on ") + quotedOther +
                       " (\"NAME\")"});
    // One insert statement for the created table carries all three rows.
    EXPECT_EQ(FakeLog("prepare insert into " + quotedOther).size(), 1);
    EXPECT_EQ(FakeLog("bind 0 :P_ID_0").size(), 3);
    mysql->ExecSQL(QString::fromUtf8("DROP TABLE `cl``y -- /*c*/ 'q ü`"));
    mysql->ExecSQL(QString::fromUtf8("DROP TABLE `cl``x -- ;/*c*/ 'q ü`"));
}

TEST_F(CmdLineSessionTest, ReportFileAccountsForEveryItemOfAWorkspace) {
    // cl_items: its second row refused (partly); cl_more: every row (success); the third session of the
    // workspace does not exist.
    Fake(
        R"({"match": "insert into \"SCOTT\".\"CL_ITEMS\"", "rowErrors": {"1": "ORA-01438: value larger than )"
        R"(specified precision allowed for this column"}})");
    const QString all =
        Session("r.ula", "ConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\n"
                         "SourceSchema=" +
                             Server.database.toUtf8() +
                             "\nSelectedItems=cl_items,cl_more\nDestSchema=SCOTT\nLoadType=Append\n"
                             "ErrorsToAllow=5\nTableMaps=-1;cl_items;CL_ITEMS|-1;cl_more;To Be "
                             "Created\n");
    // The second line names a session file that does not exist, so the workspace fails with exit
    // code 1.
    WriteFile("w.ulw", (all + "\n" + Path("gone.uld") + "\n").toUtf8());
    const TRunResult r =
        Run(LogonParams() + QStringList{"workspace=" + Path("w.ulw"), LogFileParam(), "report=log"});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();

    QFile file(Path("run.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no report beside the log";
    const QJsonObject report = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(report["exit_status"].toInt(), 1);
    EXPECT_FALSE(report["stopped"].toBool());
    // The totals count only items that ran: 3 + 1 rows read, 2 + 1 written, and the one refusal.
    // The missing session adds no item.
    EXPECT_EQ(report["totals"].toObject(), QJsonObject({{"items", 2},
                                                        {"succeeded", 1},
                                                        {"partly", 1},
                                                        {"failed", 0},
                                                        {"rows_read", 4},
                                                        {"rows_written", 3},
                                                        {"rows_refused", 1},
                                                        {"rows_not_converted", 0}}));
    const QJsonArray sessions = report["sessions"].toArray();
    ASSERT_EQ(sessions.size(), 2);
    EXPECT_EQ(sessions[0].toObject()["file"].toString(), all);
    EXPECT_TRUE(sessions[0].toObject()["error"].isNull());
    // The missing session still gets its own entry, with the error "not found".
    EXPECT_EQ(sessions[1].toObject()["error"].toString(), "not found");
    const QJsonArray items = sessions[0].toObject()["items"].toArray();
    ASSERT_EQ(items.size(), 2);
    const QJsonObject partly = items[0].toObject();
    EXPECT_EQ(partly["name"].toString(), "cl_items");
    EXPECT_EQ(partly["status"].toString(), "Partly");
    EXPECT_EQ(partly["source"].toString(), From("cl_items"));
    EXPECT_EQ(partly["destination"].toString(), ToItems);
    EXPECT_EQ(partly["rows_read"].toInt(), 3);
    EXPECT_EQ(partly["rows_written"].toInt(), 2);
    EXPECT_EQ(partly["rows_refused"].toInt(), 1);
    EXPECT_EQ(partly["rows_not_converted"].toInt(), 0);
    EXPECT_TRUE(partly["first_error"].toString().contains("ORA-01438"))
        << partly["first_error"].toString().toStdString();
    const QJsonObject success = items[1].toObject();
    EXPECT_EQ(success["status"].toString(), "Success");
    EXPECT_TRUE(success["first_error"].isNull());
    // A successful item lists no changed values: an empty array rather than null.
    EXPECT_EQ(success["values_changed"].toArray(), QJsonArray());
    for (const QJsonObject& item : {partly, success}) {
        // Both times must parse as ISO dates with milliseconds, and an item cannot end before it
        // starts.
        const QDateTime started = QDateTime::fromString(item["started"].toString(), Qt::ISODateWithMs);
        const QDateTime ended = QDateTime::fromString(item["ended"].toString(), Qt::ISODateWithMs);
        EXPECT_TRUE(started.isValid() && ended.isValid() && started <= ended)
            << item["started"].toString().toStdString();
    }
}
