// Source and destination options against the private MariaDB: columns and preview of a table and a
// query, the reader narrowed to the chosen columns, and the destination structure and writer.

#include "WriteTestSupport.h"
#include "db/UDBConvertObjectFactory.h"
#include "session/UQuerySourceOptions.h"
#include "session/UTableDestOptions.h"
#include "session/UTableSourceOptions.h"

namespace {
class SessionOptionsDb : public WriteTest {
protected:
    void SetUp() override {
        WriteTest::SetUp();
        SourceFactory.SetConnection(&SourceConnection);
        DestFactory.SetConnection(&Connection());
        MakeSource(QStringLiteral("opt_src"), 15, {});
    }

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
    source.Refresh();
    EXPECT_EQ(source.AllColumnNames.size(), 10);
    EXPECT_EQ(source.PreviewRows.size(), 10);

    source.SelectedIndexes = {0, 4};
    source.SelectedNames = {QStringLiteral("id"), QStringLiteral("name")};
    source.PrepareConvert();
    const QStringList rows = ReadAll(*source.CreateDataReader());
    ASSERT_EQ(rows.size(), 15);
    EXPECT_EQ(rows.first(), "1|name 1");

    // A stale selection beyond the table's width takes every column.
    source.SelectedIndexes = {0, 12};
    source.PrepareConvert();
    EXPECT_EQ(source.SelectedIndexes.size(), 10);
    EXPECT_EQ(ReadAll(*source.CreateDataReader()).first().count(QLatin1Char('|')), 9);
}

TEST_F(SessionOptionsDb, QuerySourceDropsTheSemicolonAndNarrowsByName) {
    TQuerySourceOptions source;
    source.SetDBConvertObjectFactory(&SourceFactory);
    source.Query.Sql = QStringLiteral("select id, qty,\r\n name from opt_src where id <= 3 order by id;");
    source.SelectedIndexes = {0, 2};
    source.SelectedNames = {QStringLiteral("name"), QStringLiteral("id")};
    source.PrepareConvert();
    EXPECT_EQ(source.AllColumnNames, (QStringList{"id", "qty", "name"}));
    EXPECT_EQ(ReadAll(*source.CreateDataReader()), (QStringList{"name 1|1", "name 2|2", "name 3|3"}));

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
    dest.AddField(QStringLiteral("id"), QString(), QString(), false);
    dest.AddField(QStringLiteral("day"), QStringLiteral("yyyy-mm-dd"), QStringLiteral("none"), false);
    dest.PrepareConvert();
    ASSERT_NE(dest.DataWriter(), nullptr);
    EXPECT_EQ(dest.TableStruct()->FieldNames.Items(), (QStringList{"id", "day"}));
    EXPECT_EQ(dest.TableStruct()->DateFormats.Values(QStringLiteral("day")), "yyyy-mm-dd");
    EXPECT_EQ(dest.TableStruct()->NullValues.Values(QStringLiteral("day")), "none");

    QTemporaryDir dir;
    dest.Table.SqlFile = dir.filePath(QStringLiteral("out.sql"));
    dest.PrepareConvert();
    EXPECT_EQ(dest.DataWriter()->ClassName(), "TSqlWriter");
}
