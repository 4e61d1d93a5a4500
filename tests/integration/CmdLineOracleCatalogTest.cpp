// Sessions into the fake client's catalog, which answers the dictionary and refuses what Oracle refuses:
// a name whose case does not match the table's is caught as Oracle would catch it.

#include "CmdLineFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Fixture for single-table sessions into a fake catalog. The MySQL source oc_items is lower case.
// Its second row has an empty name and NULL in the other columns, so the tests can check how empty
// text and NULLs arrive.
class CmdLineOracleCatalogTest : public CmdLineTest {
protected:
    void SetUp() override {
        CmdLineTest::SetUp();
        auto mysql = Mysql();
        mysql->ExecSQL("DROP TABLE IF EXISTS oc_items");
        mysql->ExecSQL("CREATE TABLE oc_items (id INT PRIMARY KEY, name VARCHAR(20), amount DECIMAL(10,2), "
                       "made DATE)");
        mysql->ExecSQL("INSERT INTO oc_items VALUES (1, 'a', 1.50, '2024-01-02'), (2, '', NULL, NULL)");
    }

    // The catalog holds the table as Oracle users make it: upper case, unquoted.
    void Catalog(const QString& table) const {
        // The script keeps the catalog in catalog.json in the test directory, given as %1, and
        // describes one SCOTT table under the given name with key ID. StoredRows reads the same
        // file back to see what the client committed.
        FakeScript(QStringLiteral(R"js({"catalog": {"file": "%1", "tables": [{"owner": "SCOTT", "name": "%2",
            "columns": [{"name": "ID", "type": "NUMBER(10)", "nullable": false},
                        {"name": "NAME", "type": "VARCHAR2(20)"}, {"name": "AMOUNT", "type": "NUMBER(10,2)"},
                        {"name": "MADE", "type": "DATE"}], "primaryKey": ["ID"]}]}})js")
                       .arg(Path("catalog.json"), table)
                       .toUtf8());
    }

    // The rows the catalog keeps of a table, cells joined by "|".
    QStringList StoredRows(const QString& table) const {
        // A missing file yields one marker row rather than an empty list, so a comparison against
        // expected rows fails with a readable value.
        QFile file(Path("catalog.json"));
        if (!file.open(QIODevice::ReadOnly)) {
            return {QStringLiteral("<no catalog file>")};
        }
        QStringList rows;
        for (const QJsonValue& t :
             QJsonDocument::fromJson(file.readAll()).object().value("tables").toArray()) {
            // The name must match exactly, case included, so asking for "oc_items" finds nothing
            // when the catalog holds OC_ITEMS.
            if (t.toObject().value("name").toString() != table) {
                continue;
            }
            for (const QJsonValue& row : t.toObject().value("rows").toArray()) {
                QStringList cells;
                for (const QJsonValue& cell : row.toArray()) {
                    // JSON nulls become "<null>". Every other cell goes through
                    // QJsonValue::toString, which returns empty text for values that are not
                    // strings.
                    cells << (cell.isNull() ? QStringLiteral("<null>") : cell.toString());
                }
                rows << cells.join('|');
            }
        }
        return rows;
    }

    TRunResult RunSession(const QByteArray& load) const {
        // Append into SCOTT with ErrorsToAllow=0, so a single refused row or statement fails the
        // whole run.
        WriteFile("c.ula", LogonSections(Server.port, "scott", "tiger") + "[Load]\n" + load +
                               "SourceSchema=" + Server.database.toUtf8() +
                               "\nDestSchema=SCOTT\nLoadType=Append\nErrorsToAllow=0\n");
        return Run({"session=" + Path("c.ula"), LogFileParam()});
    }
};

} // namespace

TEST_F(CmdLineOracleCatalogTest, AnUpperCaseTableIsFoundAndWrittenUnderItsOwnName) {
    Catalog("OC_ITEMS");
    const TRunResult r = RunSession("ConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\n"
                                    "SelectedItems=oc_items\nTableMaps=-1;oc_items;To Be Created\n");
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString() << LogEntries().join("\n").toStdString();
    // 1.50 is stored as 1.5 and the date gains a midnight time. Row 2's empty name is stored as
    // NULL, like its NULL amount and date.
    EXPECT_EQ(StoredRows("OC_ITEMS"), QStringList({"1|a|1.5|2024-01-02 00:00:00", "2|<null>|<null>|<null>"}));
}

TEST_F(CmdLineOracleCatalogTest, ATableNamedInAnotherCaseIsRefusedAsOracleRefusesIt) {
    Catalog("OC_ITEMS");
    // The quoted DestTable keeps its lower case, so it names no table the catalog holds.
    const TRunResult r = RunSession("ConvertType=TableToTable\nSourceType=Table\nDestType=Table\n"
                                    "SourceTable=oc_items\nDestTable=\"oc_items\"\n");
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("ORA-00942: table or view does not exist")) << r.err.toStdString();
    // The catalog file does not exist after the refused run, so the script never wrote any table
    // to it.
    EXPECT_FALSE(QFile::exists(Path("catalog.json"))); // nothing was committed
}
