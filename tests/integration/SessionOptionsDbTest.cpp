// Source and destination options against the private MariaDB: columns and preview of a table and a
// query, the reader narrowed to the chosen columns, the destination structure and writer, the logon
// named in descriptions, the source schema's default and items, and which destination fields keep
// a date format.

#include "WriteTestSupport.h"
#include "format/UDateFormatMatcher.h"
#include "plugin/UDBConvertObjectFactory.h"
#include "session/UQuerySourceOptions.h"
#include "session/USchemaChoiceOptions.h"
#include "session/USchemaContainOptions.h"
#include "session/UTableDestOptions.h"
#include "session/UTableSourceOptions.h"

namespace {
// Each test gets a fresh opt_src table from SetUp. Source options read through SourceFactory on
// SourceConnection, and destination options write through DestFactory on the fixture's
// Connection(), so the two sides are built on separate factories.
class SessionOptionsDb : public WriteTest {
protected:
    void SetUp() override {
        WriteTest::SetUp();
        // The factories are bound only after the base SetUp has run and before MakeSource builds
        // the 15-row table that the tests read back.
        SourceFactory.SetConnection(&SourceConnection);
        DestFactory.SetConnection(&Connection());
        MakeSource(QStringLiteral("opt_src"), 15, {});
    }

    // Opens the reader, walks it to the end, closes it and joins each row's fields with '|', so id
    // 1 with name "name 1" becomes "1|name 1" and a row holds one '|' fewer than its field count.
    static QStringList ReadAll(TDataReader& reader) {
        QStringList rows;
        reader.Open();
        while (reader.HasNext()) {
            QStringList row;
            for (int i = 0; i < reader.GetFieldCount(); ++i) {
                row.append(reader.GetValue(i));
            }
            rows.append(row.join(QLatin1Char('|')));
            reader.Next();
        }
        reader.Close();
        return rows;
    }

    TDBConvertObjectFactory SourceFactory;
    TDBConvertObjectFactory DestFactory;
};
} // namespace

TEST_F(SessionOptionsDb, TableSourceReadsPreviewAndConvertsOnlyTheChosenColumns) {
    TTableSourceOptions source;
    source.SetDBConvertObjectFactory(&SourceFactory);
    source.SetItem(Database, QStringLiteral("opt_src"));
    // Refresh fills the column names and the preview: opt_src has 10 columns, and the preview
    // stops at 10 of its 15 rows.
    source.Refresh();
    EXPECT_EQ(source.AllColumnNames.size(), 10);
    EXPECT_EQ(source.PreviewRows.size(), 10);

    // Indexes 0 and 4 with the names id and name narrow the reader to two fields, so every row
    // carries a single '|'.
    source.SelectedIndexes = {0, 4};
    source.SelectedNames = {QStringLiteral("id"), QStringLiteral("name")};
    source.PrepareConvert();
    const QStringList rows = ReadAll(*source.CreateDataReader());
    ASSERT_EQ(rows.size(), 15);
    EXPECT_EQ(rows.first(), "1|name 1");

    // A stale selection beyond the table's width takes every column.
    source.SelectedIndexes = {0, 12};
    source.PrepareConvert();
    // All 10 columns are read again, so a row carries 9 separators.
    EXPECT_EQ(source.SelectedIndexes.size(), 10);
    EXPECT_EQ(ReadAll(*source.CreateDataReader()).first().count(QLatin1Char('|')), 9);
}

TEST_F(SessionOptionsDb, QuerySourceDropsTheSemicolonAndNarrowsByName) {
    TQuerySourceOptions source;
    source.SetDBConvertObjectFactory(&SourceFactory);
    // The CR LF inside the statement and the trailing semicolon are both part of the input, and
    // the column list still comes back as id, qty, name.
    source.Query.Sql = QStringLiteral("select id, qty,\r\n name from opt_src where id <= 3 order by id;");
    source.SelectedIndexes = {0, 2};
    source.SelectedNames = {QStringLiteral("name"), QStringLiteral("id")};
    // The order of SelectedNames, name before id, sets the output order, so rows read "name 1|1"
    // even though indexes 0 and 2 ascend.
    source.PrepareConvert();
    EXPECT_EQ(source.AllColumnNames, (QStringList{"id", "qty", "name"}));
    EXPECT_EQ(ReadAll(*source.CreateDataReader()), (QStringList{"name 1|1", "name 2|2", "name 3|3"}));

    // With both selections cleared, every query column is read in query order: id, qty, name.
    source.SelectedNames.clear();
    source.SelectedIndexes.clear();
    source.PrepareConvert();
    EXPECT_EQ(ReadAll(*source.CreateDataReader()).first(), "1|3|name 1");
}

TEST_F(SessionOptionsDb, TableDestFillsItsStructureAndChoosesTheWriter) {
    MakeTable(QStringLiteral("opt_dst"));
    TTableDestOptions dest;
    dest.SetFactories(Factory.get(), &DestFactory);
    dest.Schema.Schema = Database;
    dest.Table.Table = QStringLiteral("opt_dst");
    // AddField takes a name, a date format, a null text and a flag, and the second field's format
    // and null text show up in TableStruct under its name.
    dest.AddField(QStringLiteral("id"), QString(), QString(), false);
    dest.AddField(QStringLiteral("day"), QStringLiteral("yyyy-mm-dd"), QStringLiteral("none"), false);
    dest.PrepareConvert();
    ASSERT_NE(dest.DataWriter(), nullptr);
    EXPECT_EQ(dest.TableStruct()->FieldNames.Items(), (QStringList{"id", "day"}));
    EXPECT_EQ(dest.TableStruct()->DateFormats.Values(QStringLiteral("day")), "yyyy-mm-dd");
    EXPECT_EQ(dest.TableStruct()->NullValues.Values(QStringLiteral("day")), "none");

    QTemporaryDir dir;
    // With SqlFile set, the next PrepareConvert picks a TSqlWriter, so the writer is chosen on
    // each call.
    dest.Table.SqlFile = dir.filePath(QStringLiteral("out.sql"));
    dest.PrepareConvert();
    EXPECT_EQ(dest.DataWriter()->ClassName(), "TSqlWriter");
}

TEST_F(SessionOptionsDb, DescriptionsNameTheLogonAndTheSourceSchemaComesFromTheDictionary) {
    MakeTable(QStringLiteral("opt_dst"));
    // The caption has the form user@host:port:database and opens both descriptions.
    const QString caption =
        Server.user + '@' + Server.host + ':' + QString::number(Server.port) + ':' + Database;
    TTableSourceOptions source;
    source.SetDBConvertObjectFactory(&SourceFactory);
    source.SetDBObjectFactory(Factory.get());
    // The schema the connection is in, with its tables.
    EXPECT_EQ(source.Schema.Schema, Database);
    EXPECT_TRUE(source.Schema.Items.contains(QStringLiteral("opt_src")))
        << source.Schema.Items.join(',').toStdString();
    source.SetItem(Database, QStringLiteral("opt_src"));
    EXPECT_EQ(source.GetFullDescription(), "DB: " + caption + ", Table: " + Database + ".opt_src");

    TTableDestOptions dest;
    dest.SetFactories(Factory.get(), &DestFactory);
    dest.Table.Table = QStringLiteral("opt_dst");
    // With no schema set on the destination, its description shows the bare table name, while the
    // source qualifies its table with the schema.
    EXPECT_EQ(dest.GetFullDescription(), "DB: " + caption + ", Table: opt_dst");

    // A schema chosen in the front end's tree wins over the connection's; views follow the flag.
    const QString chosen = Database + QStringLiteral("_chosen");
    // The extra database holds one table and one view, so its item list changes with ShowViews:
    // without the flag only chosen_t is listed.
    Exec("create database if not exists " + chosen);
    Exec("create table if not exists " + chosen + ".chosen_t (id int)");
    Exec("create or replace view " + chosen + ".chosen_v as select id from " + chosen + ".chosen_t");
    // CurrentSchema is set on the shared dictionary before SetDictionary, so the new choice
    // options start in the chosen schema.
    Factory->GetDictionary()->CurrentSchema = chosen;
    TSchemaChoiceOptions choice;
    choice.Schema.SetDictionary(Factory->GetDictionary());
    EXPECT_EQ(choice.Schema.Schema, chosen);
    EXPECT_EQ(choice.Schema.Items, QStringList{"chosen_t"});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("s.uls"));
    choice.Schema.ShowViews = true;
    // ShowViews is set before saving. The loaded options, given the same dictionary and the same
    // section "Load", then list the view too.
    choice.SaveToFile(file, QStringLiteral("Load"));
    TSchemaChoiceOptions loaded;
    loaded.Schema.SetDictionary(Factory->GetDictionary());
    loaded.LoadFromFile(file, QStringLiteral("Load"));
    EXPECT_EQ(loaded.Schema.Items, (QStringList{"chosen_t", "chosen_v"}));
    // The database is dropped before the description checks, which use only the connection's
    // database.
    Exec("drop database " + chosen);

    // Sets without a schema are named by the connection's database.
    loaded.Schema.Schema.clear();
    EXPECT_EQ(loaded.GetSetDescription(), Database);
    TSchemaContainOptions contain;
    contain.SetFactory(Factory.get());
    EXPECT_EQ(contain.GetSetDescription(), Database);
}

TEST_F(SessionOptionsDb, OnlyDestinationDateColumnsKeepADateFormat) {
    MakeTable(QStringLiteral("opt_dst"));
    TTableDestOptions dest;
    dest.SetFactories(Factory.get(), &DestFactory);
    dest.Table.Table = QStringLiteral("opt_dst");
    dest.Refresh();
    dest.AddAllStructFields();
    // AddAllStructFields takes all 10 columns of opt_dst.
    EXPECT_EQ(dest.FieldNames().size(), 10);
    QStringList dated;
    for (const QString& name : dest.FieldNames()) {
        if (!dest.DateFormat(name).isEmpty()) {
            dated.append(name + '=' + dest.DateFormat(name));
        }
    }
    // Only day, made and stamp are date columns in opt_dst. Each gets "auto detect", and every
    // other field has an empty format.
    EXPECT_EQ(dated, (QStringList{"day=auto detect", "made=auto detect", "stamp=auto detect"}));

    dest.ClearFields();
    // qty is not a date column, so AddDestField drops the format given for it but keeps the null
    // text "0".
    dest.AddDestField(QStringLiteral("qty"), QStringLiteral("yyyy-mm-dd"), QStringLiteral("0"), false);
    dest.AddDestField(QStringLiteral("day"), QStringLiteral("dd.mm.yyyy"), QString(), false);
    EXPECT_EQ(dest.DateFormat(QStringLiteral("qty")), "");
    EXPECT_EQ(dest.NullIf(QStringLiteral("qty")), "0");
    EXPECT_EQ(dest.DateFormat(QStringLiteral("day")), "dd.mm.yyyy");
    // A stored field map loads as written.
    dest.FieldsFromText(QStringLiteral("qty;int;yyyy;0"));
    // The text form keeps "yyyy" on qty, which AddDestField would have dropped.
    EXPECT_EQ(dest.DateFormat(QStringLiteral("qty")), "yyyy");

    // Detection from source preview rows answers for the destination's date columns only.
    const TSampleRows rows = {{"7", "23/04/2009"}};
    // Index 1 of the sample row holds 23/04/2009, which matches %d/%m/%Y for the date column day,
    // while qty at index 0 gets an empty answer.
    EXPECT_EQ(dest.DateFormatMatcher()->Match(QStringLiteral("day"), 1, rows), "%d/%m/%Y");
    EXPECT_EQ(dest.DateFormatMatcher()->Match(QStringLiteral("qty"), 0, rows), "");
}
