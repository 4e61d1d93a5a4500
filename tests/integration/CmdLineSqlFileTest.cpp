// Session files whose rows go into an SQL script instead of the destination: each of the four kinds
// run by the executable from the private MariaDB, the destination structure read from the fake
// Oracle client, which must receive no row. The scripts are compared whole.

#include "CmdLineFixture.h"
#include "integration/TinyDisk.h"

#include <QDate>
#include <QDir>
#include <QStringDecoder>

namespace {

// Fixture for sessions that write their rows into an SQL script: each test builds session files
// against the private MariaDB, with the fake Oracle client describing the destination tables, and
// checks the script bytes, the log entries and that the fake client changed nothing.
class CmdLineSqlFileTest : public CmdLineTest {
protected:
    // Leaves sq_items with four rows that test quoting, NULLs, a backslash, a negative amount and
    // a non-ASCII name, and sq_more with 11 rows, before each test.
    void SetUp() override {
        CmdLineTest::SetUp();
        auto mysql = Mysql();
        // Both tables are dropped first, so every test starts from the same rows whatever an
        // earlier run left behind.
        for (const char* sql : {"DROP TABLE IF EXISTS sq_items", "DROP TABLE IF EXISTS sq_more",
                                "CREATE TABLE sq_items (id INT PRIMARY KEY, name VARCHAR(20), amount "
                                "DECIMAL(10,2), made DATETIME)",
                                "INSERT INTO sq_items VALUES (1, 'O''Brien', 1.50, '2024-01-02 03:04:05'), "
                                "(2, NULL, NULL, NULL), (3, 'back\\\\slash', -3.25, '1999-12-31 23:59:59'), "
                                "(4, 'Zoë', 1000000, '2000-02-29 00:00:00')",
                                "CREATE TABLE sq_more (id INT PRIMARY KEY, name VARCHAR(20), amount "
                                "DECIMAL(10,2), made DATETIME)",
                                // More rows without a date than the sample holds: the date of the last has to
                                // be written with its own layout.
                                "INSERT INTO sq_more SELECT seq, 'x', 0.5, NULL FROM seq_10_to_19",
                                "INSERT INTO sq_more VALUES (20, 'late', 2.5, '2001-02-03 04:05:06')"}) {
            mysql->ExecSQL(QString::fromUtf8(sql));
        }
        // The fake client is given ItemColumns for CL_ITEMS and CL_MORE, so the run can read the
        // destination structure without a real Oracle.
        FakeScript(FakeDictionary(ItemColumns, {"CL_ITEMS", "CL_MORE"}, {}));
    }

    // A session file of the private MariaDB and the fake Oracle with the given "Load" keys.
    QString Session(const QString& name, const QByteArray& load) const {
        // The session file is the logon sections followed by a "[Load]" section holding exactly
        // the keys passed in.
        WriteFile(name, LogonSections(Server.port, "scott", "tiger") + "[Load]\n" + load);
        return Path(name);
    }
    QByteArray TableSource() const { return "SourceSchema=" + Server.database.toUtf8() + "\n"; }

    // What the fake client was asked to change: the destination must see no row and no statement.
    QStringList Written() const {
        // Matches only calls that would change the destination: preparing a data or table
        // statement, binding a row value to a :P_ placeholder, a commit, or a row error. Queries
        // that only read the dictionary pass through unmatched.
        static const QRegularExpression data(QStringLiteral(
            "^(prepare (insert|update|merge|truncate|delete|create)|bind 0 :P_|commit|row-error)"));
        return FakeLog().filter(data);
    }

    static QByteArray ReadBytes(const QString& path) {
        QFile file(path);
        // A file that cannot be opened reads as "<missing>", so comparing it with an expected
        // script fails visibly instead of matching nothing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // The log entry that names a source table, for example "From Table: <database>.sq_items".
    QString From(const QString& table) const { return "From Table: " + Server.database + "." + table; }
};

// Date("2024-01-02 03:04:05") gives to_date('2024-01-02 03:04:05','YYYY-MM-DD HH24:MI:SS'), the
// form a non-null DATETIME takes in the script.
QString Date(const QString& text) {
    return "to_date('" + text + "','YYYY-MM-DD HH24:MI:SS')";
}

// The literals of the rows of sq_items and sq_more as the script must give them.
const QList<QStringList> ItemRows = {{"1", "'O''Brien'", "1.50", Date("2024-01-02 03:04:05")},
                                     {"2", "null", "null", "null"},
                                     {"3", "'back\\slash'", "-3.25", Date("1999-12-31 23:59:59")},
                                     {"4", "'Zoë'", "1000000.00", Date("2000-02-29 00:00:00")}};
// Ids 10 to 19 with 'x', 0.50 and null, then id 20 with the only date; the amount 0.5 is written
// with the column's two decimals.
const QList<QStringList> MoreRows = [] {
    QList<QStringList> rows;
    for (int id = 10; id <= 19; ++id) {
        rows.append({QString::number(id), "'x'", "0.50", "null"});
    }
    rows.append({"20", "'late'", "2.50", Date("2001-02-03 04:05:06")});
    return rows;
}();

// How a script for SQL*Plus and SQLcl starts, and how the rows of a table end.
const QString Header = QStringLiteral("SET DEFINE OFF\nWHENEVER SQLERROR EXIT FAILURE ROLLBACK\n");
const QString Commit = QStringLiteral("COMMIT;\n");

// Each row becomes one insert with the four-column list, a line break and two spaces before
// "values", and a space before the semicolon.
QString Inserts(const QString& table, const QList<QStringList>& rows) {
    QString text;
    for (const QStringList& row : rows) {
        text += "insert into \"SCOTT\".\"" + table + "\" (\"ID\",\"NAME\",\"AMOUNT\",\"MADE\") \n  values (" +
                row.join(',') + ") ;\n";
    }
    return text;
}

// One MERGE per row, keyed on ID as UpdateKey=ID sets it. A match updates the three other columns;
// otherwise all four are inserted.
QString Merges(const QList<QStringList>& rows) {
    QString text;
    for (const QStringList& row : rows) {
        text += "MERGE INTO \"SCOTT\".\"CL_ITEMS\" USING dual ON (\"ID\"=" + row.at(0) +
                ")\nWHEN MATCHED THEN UPDATE SET \"NAME\"=" + row.at(1) + ",\"AMOUNT\"=" + row.at(2) +
                ",\"MADE\"=" + row.at(3) +
                "\nWHEN NOT MATCHED THEN INSERT (\"ID\",\"NAME\",\"AMOUNT\",\"MADE\")\nVALUES (" +
                row.join(',') + ");\n";
    }
    return text;
}
} // namespace

TEST_F(CmdLineSqlFileTest, EachSessionKindWritesItsRowsIntoTheScriptNotTheDestination) {
    // The date as yyyyMMdd; its first four characters are the year that the #yyyy# folder macro
    // must produce.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    const QString folder = Path("out/" + today.left(4));

    // LoadType=1 replaces the table's rows, so the delete comes once, before all four inserts, and
    // the commit comes after them.
    const QString itemsScript =
        Header + "delete from \"SCOTT\".\"CL_ITEMS\";\n" + Inserts("CL_ITEMS", ItemRows) + Commit;
    // For the many-tables session each table gets its own delete, inserts and commit, one table
    // after the other in one file.
    const QString allScript =
        itemsScript + "delete from \"SCOTT\".\"CL_MORE\";\n" + Inserts("CL_MORE", MoreRows) + Commit;

    // Each case pairs a session file with the script path the run must write, the log entries
    // after the first two, and the exact bytes expected, including any byte-order mark.
    struct Case {
        QString file;
        QString script; // as the run must name it
        QStringList entries;
        QByteArray expected; // the file's bytes
    };
    // With the macros expanded, the file is out/<year>/items_<yyyyMMdd>.sql.
    const QString tableScript = folder + "/items_" + today + ".sql";
    const QString queryScript = Path("query.sql");
    const QString similarScript = Path("similar.sql");
    const QString allFile = Path("all.sql");
    const Case cases[] = {
        // Replace: the delete statement once, before the first row; date macros in folder and name.
        {Session("t.uld", "ConvertType=TableToTable\nSourceType=Table\nDestType=Table\n" + TableSource() +
                              "SourceTable=sq_items\nDestSchema=SCOTT\nDestTable=CL_ITEMS\nLoadType=1\n"
                              "SaveToSqlFile=" +
                              Path("out/#yyyy#/items_#YYYY##mm##dd#.sql").toUtf8() +
                              "\nSqlToSqlEncoding=UTF-8 + BOM\n"),
         tableScript,
         {From("sq_items"), "To File: " + tableScript, "4 records    Elapsed: T", Counts(4, 4),
          "Total Convert Records: 4"},
         "\xEF\xBB\xBF" + itemsScript.toUtf8()},
        // A query with two of the destination's columns, in UTF-16 with its byte-order mark.
        {Session("q.ulq", "ConvertType=QueryToTable\nSourceType=Query\nDestType=Table\n"
                          "Sql=select id, name from sq_items{<br>}where id <> 2 order by id\n"
                          "DestSchema=SCOTT\nDestTable=CL_ITEMS\nDestFields=ID;;;|NAME;;;\nLoadType=0\n"
                          "SaveToSqlFile=" +
                              queryScript.toUtf8() + "\nSqlToSqlEncoding=Unicode\n"),
         queryScript,
         {"From Query: select id, name from sq_items\r\nwhere id <> 2 order by id", "To File: " + queryScript,
          "3 records    Elapsed: T", Counts(3, 3), "Total Convert Records: 3"},
         [] {
             // The query returns only id and name and leaves out id 2, so three inserts (ids 1, 3
             // and 4) name only ID and NAME.
             QString text = Header;
             for (const char* values : {"1,'O''Brien'", "3,'back\\slash'", "4,'Zoë'"}) {
                 text += "insert into \"SCOTT\".\"CL_ITEMS\" (\"ID\",\"NAME\") \n  values (" +
                         QString::fromUtf8(values) + ") ;\n";
             }
             text += Commit;
             QStringEncoder utf16(QStringConverter::Utf16LE);
             // "Unicode" encoding gives UTF-16 little-endian text preceded by its FF FE byte-order
             // mark.
             return "\xFF\xFE" + QByteArray(utf16.encode(text));
         }()},
        // Two tables into one destination: one script, the upsert statement per row.
        {Session("s.uls", "ConvertType=TableSetToTable\nSourceType=TableSet\nDestType=Table\n" +
                              TableSource() +
                              "SelectedItems=sq_items,sq_more\nDestSchema=SCOTT\nDestTable=CL_ITEMS\n"
                              "LoadType=3\nUpdateKey=ID\nSaveToSqlFile=" +
                              similarScript.toUtf8() + "\nSqlToSqlEncoding=ANSI\n"),
         similarScript,
         {From("sq_items"), "To File: " + similarScript, "4 records    Elapsed: T", Counts(4, 4),
          From("sq_more"), "To File: " + similarScript, "11 records    Elapsed: T", Counts(11, 11),
          "Total Convert Records: 15"},
         (Header + Merges(ItemRows + MoreRows) + Commit).toUtf8()},
        // Many tables: every table's statements follow one another in one script of the run.
        {Session("a.ula", "ConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\n" +
                              TableSource() +
                              "SelectedItems=sq_items,sq_more\nDestSchema=SCOTT\nLoadType=Replace\n"
                              "TableMaps=-1;sq_items;CL_ITEMS|-1;sq_more;CL_MORE\nSaveToSqlFile=" +
                              allFile.toUtf8() + "\nSqlToSqlEncoding=UTF-8\n"),
         allFile,
         {From("sq_items"), "To File: " + allFile, "4 records    Elapsed: T", Counts(4, 4), From("sq_more"),
          "To File: " + allFile, "11 records    Elapsed: T", Counts(11, 11), "Total Convert Records: 15"},
         allScript.toUtf8()},
    };
    // An older script is kept once per run, not replaced by each table of the run.
    WriteFile("all.sql", "older script");
    // The cases run in order in one test; all.sql was written beforehand so the last case finds an
    // older script to keep.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // Both logs are removed first, so LogEntries and Written see only this case's run.
        QFile::remove(LogPath());
        QFile::remove(Path("fake.log"));
        const TRunResult r = Run({"session=" + c.file, LogFileParam()});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.err, "");
        const QStringList entries = LogEntries();
        // Requires room for the two entries skipped below plus at least one entry after the
        // expected ones.
        ASSERT_GE(entries.size(), c.entries.size() + 3) << entries.join('\n').toStdString();
        EXPECT_EQ(entries.mid(2, c.entries.size()), c.entries) << entries.join('\n').toStdString();
        EXPECT_EQ(Written(), QStringList());
        EXPECT_EQ(ReadBytes(c.script), c.expected);
    }
    // The older script ends up in all.sql.bak unchanged. If each table of the run had backed up
    // the file again, the .bak would hold the first table's output instead.
    EXPECT_EQ(ReadBytes(allFile + ".bak"), "older script");
}

TEST_F(CmdLineSqlFileTest, AScriptFolderThatCannotBeMadeFailsTheItemAndTheWorkspaceGoesOn) {
    // A plain file named "blocker" stands where a folder is needed, so blocker/sub cannot be
    // created.
    WriteFile("blocker", "a file where the script's folder should be");
    const QString badScript = Path("blocker/sub/out.sql");
    const QString bad =
        Session("bad.uld", "ConvertType=TableToTable\nSourceType=Table\nDestType=Table\n" + TableSource() +
                               "SourceTable=sq_more\nDestSchema=SCOTT\nDestTable=CL_ITEMS\n"
                               "LoadType=1\nSaveToSqlFile=" +
                               badScript.toUtf8() + "\nSqlToSqlEncoding=UTF-8\n");
    const QString goodScript = Path("good.sql");
    const QString good =
        Session("good.uld", "ConvertType=TableToTable\nSourceType=Table\nDestType=Table\n" + TableSource() +
                                "SourceTable=sq_more\nDestSchema=SCOTT\nDestTable=CL_ITEMS\n"
                                "LoadType=0\nSaveToSqlFile=" +
                                goodScript.toUtf8() + "\nSqlToSqlEncoding=UTF-8\n");
    // The workspace file lists the two session paths one per line: the failing one first, then the
    // good one.
    WriteFile("nightly.txt", (bad + '\n' + good + '\n').toUtf8());
    const TRunResult r = Run({"workspace=" + Path("nightly.txt"), "session=" + bad, LogFileParam()});
    // Exit code 1 reports the failed session even though the second session succeeds.
    EXPECT_EQ(r.exitCode, 1);
    const QString message =
        "Cannot create the folder \"" + Path("blocker/sub") + "\" of the SQL file \"" + badScript + "\"";
    // The bad session fails before its first row and converts none. The good session then runs in
    // full, which shows a failed item does not stop the workspace.
    ExpectEntries(LogEntries(),
                  {"[info]\t" + Path("nightly.txt"), "[info]\t" + bad, "Start Convert",
                   "On record index 1, " + message, "Convert Failed",
                   "ConvertSessionExecutor.Convert GridDataConverter.Execute Exception", message,
                   "Total Convert Records: 0", "End Convert",
                   // the next session still runs
                   "[info]\t" + good, "Start Convert", From("sq_more"), "To File: " + goodScript,
                   "11 records    Elapsed: T", Counts(11, 11), "Total Convert Records: 11", "End Convert"});
    EXPECT_TRUE(r.err.contains(message)) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("error: session " + bad + ": failed or partly converted: "))
        << r.err.toStdString();
    // LoadType=0 appends, so the good script has no delete: only the header, the 11 inserts and
    // the commit.
    EXPECT_EQ(ReadBytes(goodScript), (Header + Inserts("CL_ITEMS", MoreRows) + Commit).toUtf8());
    EXPECT_EQ(Written(), QStringList());
}

TEST_F(CmdLineSqlFileTest, ASharedScriptWhoseFirstTableFailedStillTakesTheOtherTables) {
    // sq_wide has five columns against the destination's four, so this first table fails the
    // column-count check.
    Mysql()->ExecSQL("CREATE OR REPLACE TABLE sq_wide (id INT, name VARCHAR(20), amount DECIMAL(10,2), "
                     "made DATETIME, extra INT)");
    const QString script = Path("shared.sql");
    const QString file = Session(
        "wide.uls", "ConvertType=TableSetToTable\nSourceType=TableSet\nDestType=Table\n" + TableSource() +
                        "SelectedItems=sq_wide,sq_items\nDestSchema=SCOTT\n"
                        "DestTable=CL_ITEMS\nLoadType=0\nSaveToSqlFile=" +
                        script.toUtf8() + "\nSqlToSqlEncoding=UTF-8\n");
    const TRunResult r = Run({"session=" + file, LogFileParam()});
    EXPECT_EQ(r.exitCode, 1);
    const QStringList entries = LogEntries();
    // The log must name both counts: five columns read against four to write.
    EXPECT_TRUE(
        entries.contains("ReadColumnCount: 5 > WriteColumnCount: 4, SourceOptions.SelectedColumnCount: "
                         "5, SourceOptions.OriginColumnCount: 5. "))
        << entries.join('\n').toStdString();
    // The first table that gets that far sets the shared script up: the second table's rows are in it.
    EXPECT_TRUE(entries.contains("4 records    Elapsed: T")) << entries.join('\n').toStdString();
    // The file holds only sq_items' four rows, with no delete because LoadType=0.
    EXPECT_EQ(ReadBytes(script), (Header + Inserts("CL_ITEMS", ItemRows) + Commit).toUtf8());
    EXPECT_EQ(Written(), QStringList());
}

TEST_F(CmdLineSqlFileTest, AScriptOnAFullDiskFailsTheItemAndSaysWhy) {
    const QString folder = Path("scriptdisk");
    TTinyDisk disk(folder, "size=32k");
    // Without the tmpfs mount the test is skipped rather than failed.
    if (!disk.Mounted()) {
        GTEST_SKIP() << "mounting a tmpfs needs root: the full-disk case was not tried";
    }
    disk.Fill(4 * 1024);
    // 2000 rows at roughly 110 bytes per insert make over 200 KB of script, far beyond the 32 KB
    // disk, so a write must fail partway.
    Mysql()->ExecSQL("CREATE OR REPLACE TABLE sq_many AS SELECT seq AS id, repeat('n', 20) AS name, "
                     "0.5 AS amount, NULL AS made FROM seq_1_to_2000");
    const QString script = folder + "/many.sql";
    const QString file =
        Session("many.uld", "ConvertType=TableToTable\nSourceType=Table\nDestType=Table\n" + TableSource() +
                                "SourceTable=sq_many\nDestSchema=SCOTT\nDestTable=CL_ITEMS\nLoadType=0\n"
                                "SaveToSqlFile=" +
                                script.toUtf8() + "\nSqlToSqlEncoding=UTF-8\n");
    const TRunResult r = Run({"session=" + file, LogFileParam()});
    EXPECT_EQ(r.exitCode, 1);
    // The system's reason, once: the first row the file cannot take ends the item.
    const QString message = "Cannot write \"" + script + "\": No space left on device";
    // The write error is reported exactly once, not once for each row that follows the first
    // failure.
    EXPECT_EQ(r.err.count("Write Data Error"), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(message)) << r.err.toStdString();
    const QString log = LogEntries().join('\n');
    EXPECT_TRUE(log.contains(message + "; the file is incomplete and the item ends here."))
        << log.toStdString();
    EXPECT_TRUE(log.contains("Convert Failed")) << log.toStdString();
    // No error count is logged: the item stops at the first failed write instead of counting
    // errors row by row.
    EXPECT_FALSE(log.contains("error count")) << log.toStdString();
    // The destination saw no change even though the script write failed.
    EXPECT_EQ(Written(), QStringList());
}
