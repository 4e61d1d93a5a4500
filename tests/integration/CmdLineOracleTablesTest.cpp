// Many-tables sessions into Oracle tables as a DBA finds and leaves them: existing tables in upper
// case are written under the dictionary's names, created tables take upper-case names unless the
// session keeps the source's case, indexes Oracle refuses are skipped, and refused statements fail
// loudly.

#include "CmdLineFixture.h"

#include <QDir>

namespace {

// Fixture with two source tables. ot_items matches the catalog test. ot_film has a reserved word
// (`order`), a name with a space and mixed case, a TEXT column and a decimal default. It also has
// three indexes: a plain one, a FULLTEXT one, and one over a prefix of the TEXT column.
class CmdLineOracleTablesTest : public CmdLineTest {
protected:
    void SetUp() override {
        CmdLineTest::SetUp();
        auto mysql = Mysql();
        // Both drops come first, so a rerun against a database left over from an earlier run
        // starts from empty tables.
        for (const char* sql :
             {"DROP TABLE IF EXISTS ot_items", "DROP TABLE IF EXISTS ot_film",
              "CREATE TABLE ot_items (id INT PRIMARY KEY, name VARCHAR(20), amount DECIMAL(10,2), made DATE)",
              "INSERT INTO ot_items VALUES (1, 'a', 1.50, '2024-01-02'), (2, '', NULL, NULL)",
              "CREATE TABLE ot_film (film_id INT PRIMARY KEY, title VARCHAR(50) NOT NULL, `order` INT, "
              "`Mixed Case` VARCHAR(5), description TEXT, rate DECIMAL(4,2) NOT NULL DEFAULT 4.99, "
              "KEY ix_film_title (title), FULLTEXT KEY ft_film (title, description), "
              "KEY ix_film_td (title, description(10))) ENGINE=InnoDB",
              "INSERT INTO ot_film VALUES (7, 'Zoë', 1, 'x', 'long', 0.99)"}) {
            mysql->ExecSQL(QString::fromUtf8(sql));
        }
    }

    // Returns the full path, ready to pass as session=.
    QString Session(const QString& name, const QByteArray& load) const {
        WriteFile(name, LogonSections(Server.port, "scott", "tiger") + "[Load]\n" + load);
        return Path(name);
    }

    // Selects both tables, with maps as TableMaps. Anything in more is appended after TableMaps,
    // so extra keys such as NameCase land in the same [Load] section.
    QString ManyTables(const QByteArray& maps, const QByteArray& more = {}) const {
        return Session("m.ula", "ConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\n"
                                "SourceSchema=" +
                                    Server.database.toUtf8() +
                                    "\nSelectedItems=ot_items,ot_film\nDestSchema=SCOTT\nLoadType=Append\n"
                                    "ErrorsToAllow=0\nTableMaps=" +
                                    maps + "\n" + more);
    }

    // What the fake client was asked to create and insert, in order.
    QStringList Statements() const {
        // Binds, commits and logons are filtered out, so the list is the creates and inserts
        // alone, in the order the client prepared them.
        static const QRegularExpression data(QStringLiteral("^prepare (insert|create)"));
        return FakeLog().filter(data);
    }

    // OT_ITEMS exists as Oracle users make tables (upper case); the film table, once created, is
    // described under the name it was created with, with more entries matched first.
    void Fake(const QString& filmTable, const QStringList& filmColumns, const QByteArray& more = {}) const {
        // The types are matched to filmColumns by position in the source's column order: film_id,
        // title, order, Mixed Case, description, rate. Any column beyond the sixth would index
        // past the list.
        QStringList columns;
        const QStringList types = {R"("type": "NUMBER", "precision": 10)",
                                   R"("type": "NVARCHAR2", "size": 50)",
                                   R"("type": "NUMBER", "precision": 10)",
                                   R"("type": "NVARCHAR2", "size": 5)",
                                   R"("type": "NCLOB")",
                                   R"("type": "NUMBER", "precision": 4, "scale": 2)"};
        for (int i = 0; i < filmColumns.size(); ++i) {
            columns << QStringLiteral(R"({"name": "%1", %2})").arg(filmColumns.at(i), types.at(i));
        }
        // The entry answers a "where 1=0" query on the quoted table name with the given columns
        // and no rows.
        const QByteArray film =
            QStringLiteral(R"({"match": "\"%1\" where 1=0", "columns": [%2], "rows": []})")
                .arg(filmTable, columns.join(", "))
                .toUtf8();
        // OT_ITEMS is described as existing with key ID. Entries passed in more are placed before
        // the film entry.
        FakeScript(
            FakeDictionary(ItemColumns, {"OT_ITEMS"}, {"ID"}, more.isEmpty() ? film : more + "," + film));
    }

    // Both tables are marked To Be Created. OT_ITEMS still gets no create statement because the
    // dictionary already lists it.
    static inline const QString Maps = "-1;ot_items;To Be Created|-1;ot_film;To Be Created";
};
} // namespace

TEST_F(CmdLineOracleTablesTest, UpperCaseTablesAreFoundAndCreatedTablesTakeNamesUsersCanQuery) {
    // Plain names are described in upper case. "order" and "Mixed Case" are described as spelled,
    // since they are created in quotes.
    Fake("OT_FILM", {"FILM_ID", "TITLE", "order", "Mixed Case", "DESCRIPTION", "RATE"});
    const TRunResult r = Run({"session=" + ManyTables(Maps.toUtf8()), LogFileParam()});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, "");
    // Expected in order: an insert into the existing OT_ITEMS, the create of OT_FILM, its insert,
    // then one index. The bind name for "Mixed Case" turns the space into an underscore
    // (:p_Mixed_Case_0), and the index name gains the table suffix _OT_FILM.
    EXPECT_EQ(Statements(),
              QStringList({R"(prepare insert into "SCOTT"."OT_ITEMS" ("ID","NAME","AMOUNT","MADE") )"
                           R"(\r\n  values (:p_ID_0,:p_NAME_0,:p_AMOUNT_0,:p_MADE_0) )",
                           // Numbers default as numbers; names that need quotes keep their case.
                           R"(prepare create table "SCOTT"."OT_FILM" (\r\n"FILM_ID" number not null ,\r\n)"
                           R"("TITLE" nvarchar2(50),\r\n"order" number,\r\n"Mixed Case" nvarchar2(5),\r\n)"
                           R"("DESCRIPTION" nclob,\r\n"RATE" number(4,2) DEFAULT 4.99 ,\r\n)"
                           R"(CONSTRAINT pk_OT_FILM PRIMARY KEY("FILM_ID")\r\n))",
                           R"(prepare insert into "SCOTT"."OT_FILM" ("FILM_ID","TITLE","order","Mixed Case",)"
                           R"("DESCRIPTION","RATE") \r\n  values (:p_FILM_ID_0,:p_TITLE_0,:p_order_0,)"
                           R"(:p_Mixed_Case_0,:p_DESCRIPTION_0,:p_RATE_0) )",
                           // Only the plain index: full-text and large-object indexes Oracle refuses.
                           R"(prepare create index ix_film_title_OT_FILM on "SCOTT"."OT_FILM" ("TITLE"))"}))
        << FakeLog("prepare").join("\n").toStdString();
    const QStringList entries = LogEntries();
    for (const QString& expected :
         {QStringLiteral(
              R"(Column "NAME": 1 values became NULL (empty texts, which the destination stores as NULL).)"),
          QStringLiteral(
              "[warn]\tTable ot_film: index ft_film is not created: a FULLTEXT index is MySQL's own"),
          QStringLiteral(
              "[warn]\tTable ot_film: index ix_film_td is not created: its column description is a "
              "large object"),
          QStringLiteral(
              R"([warn]	Table "OT_FILM": these names are no plain names of the destination and keep )"
              R"(their case, so queries must quote them: "order", "Mixed Case")")}) {
        // Each expected line must appear whole as one log entry.
        EXPECT_TRUE(entries.contains(expected)) << entries.join("\n").toStdString();
    }
}

TEST_F(CmdLineOracleTablesTest, NameCaseAsIsKeepsTheSourceSpellingAndABadValueIsRefused) {
    // The source's own spelling, which the created table is described with when the case is kept.
    const QStringList asIs = {"film_id", "title", "order", "Mixed Case", "description", "rate"};
    const QString created = R"(prepare create table "SCOTT"."ot_film" (\r\n"film_id" number not null ,)";
    // AsIs is asked for in two ways: by the session key, or by config.ini in lower case "asis".
    // The config case also sets OracleArrayDML=0, so the NULL count is also checked with that
    // setting.
    struct Case {
        QByteArray sessionKey;
        QByteArray config;
    };
    // The config directory must exist before WriteFile puts config.ini in it.
    ASSERT_TRUE(QDir().mkpath(Path("config/Pendrake")));
    for (const Case& c :
         {Case{"NameCase=AsIs\n", ""}, Case{"", "[DBImport]\nNameCase=asis\nOracleArrayDML=0\n"}}) {
        SCOPED_TRACE(c.sessionKey.toStdString() + c.config.toStdString());
        // The first case writes an empty config, so no setting from an earlier run can decide the
        // name case.
        WriteFile("config/Pendrake/config.ini", c.config);
        // Clearing the fake log keeps Statements to this run's statements.
        QFile::remove(Path("fake.log"));
        Fake("ot_film", asIs);
        const TRunResult r = Run({"session=" + ManyTables(Maps.toUtf8(), c.sessionKey), LogFileParam()});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QStringList statements = Statements();
        // Insert into OT_ITEMS, create, insert into ot_film, index. With fewer entries, the at()
        // calls below would read past the list.
        ASSERT_EQ(statements.size(), 4) << statements.join("\n").toStdString();
        EXPECT_TRUE(statements.at(1).startsWith(created)) << statements.at(1).toStdString();
        // Oracle keeps '' as NULL, whichever way the rows are bound: the report counts them.
        EXPECT_TRUE(LogEntries().contains(
            R"(Column "NAME": 1 values became NULL (empty texts, which the destination stores as NULL).)"))
            << LogEntries().join("\n").toStdString();
        EXPECT_TRUE(statements.at(3).endsWith(R"(on "SCOTT"."ot_film" ("title"))"))
            << statements.at(3).toStdString();
    }
    // With an empty config, only the session key decides, and "Lower" is not one of the two
    // accepted values.
    WriteFile("config/Pendrake/config.ini", "");
    const TRunResult r = Run({"session=" + ManyTables(Maps.toUtf8(), "NameCase=Lower\n"), LogFileParam()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("NameCase is \"Lower\"; it takes Upper or AsIs")) << r.err.toStdString();
}

TEST_F(CmdLineOracleTablesTest, RefusedStatementsFailTheirItemLoudly) {
    // A refused index leaves the rows in and makes the item partly done; a refused table fails its item
    // under the table's name with the database's own error.
    Fake("OT_FILM", {"FILM_ID", "TITLE", "order", "Mixed Case", "DESCRIPTION", "RATE"},
         R"({"match": "create index", "error": "ORA-01031: insufficient privileges"})");
    TRunResult r = Run({"session=" + ManyTables(Maps.toUtf8()), LogFileParam()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("failed or partly converted: DB: ")) << r.err.toStdString();
    QStringList entries = LogEntries();
    EXPECT_TRUE(
        entries.contains(R"(Table "SCOTT"."OT_FILM": the database refused to create an index: create )"
                         R"(index ix_film_title_OT_FILM on "SCOTT"."OT_FILM" ("TITLE"): ORA-01031: )"
                         "insufficient privileges"))
        << entries.join("\n").toStdString();
    // The summary row: ot_film is Partly done with counts 1, 1, 0 and 0, so its single row went in
    // despite the refused index.
    EXPECT_TRUE(entries.contains("ot_film   Partly      1        1        0              0"))
        << entries.join("\n").toStdString();

    // The log is removed so the next LogEntries holds only the second run.
    QFile::remove(LogPath());
    // This time the create table is refused. The item fails under its source name, ot_film, with
    // the client's error text, and no insert into OT_FILM can follow.
    Fake("OT_FILM", {"FILM_ID", "TITLE", "order", "Mixed Case", "DESCRIPTION", "RATE"},
         R"({"match": "create table", "error": "ORA-01031: insufficient privileges"})");
    r = Run({"session=" + ManyTables(Maps.toUtf8()), LogFileParam()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("failed or partly converted: Item: ot_film")) << r.err.toStdString();
    entries = LogEntries();
    EXPECT_TRUE(entries.contains("Create table ot_film: ORA-01031: insufficient privileges"))
        << entries.join("\n").toStdString();
}
