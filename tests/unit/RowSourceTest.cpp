/*
 * Tests the readers between a data source and the conversion loop. They are a row window that
 * skips and limits rows, a column view that picks and reorders columns, a filtering reader, and
 * the descriptions and bad-row file names a database reader builds. Sources are in-memory readers
 * whose column 0 holds the row number. Rows are pulled through ReadLikeTheLoop, so each reader is
 * driven as the loop drives it.
 */
#include "core/UAppPaths.h"
#include "core/UException.h"
#include "read/UDBReader.h"
#include "read/UPartColumnDataReaderAdapter.h"
#include "read/UPartRowDataReader.h"
#include "support/MemoryDataReader.h"
#include "support/TempDocuments.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {
// The conversion loop's use of a reader: position on row 1 when the count is known and positive,
// read while rows follow and the known count is not passed. Returns column 0 of every row read.
QStringList ReadLikeTheLoop(TDataReader& reader) {
    QStringList values;
    reader.Open();
    const int count = reader.GetRecordCount();
    // Rows are numbered from 1. An unknown count is -1 here, so the reader is not positioned.
    if (count > 0) {
        reader.GotoIndex(1);
    }
    while (reader.HasNext()) {
        if (!reader.IsRecordCountUnknown() && count < reader.GetRowIndex()) {
            break;
        }
        values.append(reader.FilteredValue(0));
        reader.Next();
    }
    return values;
}

// Both ends are included: Range(96, 100) gives the five strings 96 to 100.
QStringList Range(int first, int last) {
    QStringList list;
    for (int i = first; i <= last; ++i) {
        list.append(QString::number(i));
    }
    return list;
}

// A database reader without a database: enough for descriptions and file names.
class TPlainDBReader : public TDBReader {
public:
    // Every row method is a no-op, so only TDBReader's own description and file-name code is
    // exercised.
    void Open() override {}
    void Close() override {}
    void GotoIndex(int) override {}
    bool HasNext() override { return false; }
    void Next() override {}
    QString GetFieldName(int) override { return {}; }
    QString GetValue(int) override { return {}; }
    void SetFetchRows(int) override {}
    int GetFetchRows() override { return 0; }
};
} // namespace

// The window starts after skip rows and yields at most load of the rows left. Skipping 95 of 100
// with load 10 gives rows 96..100 and a count of 5. An unknown inner count gives -1 with the same
// rows, because HasNext ends them. Load 0 gives no rows.
TEST(PartRowDataReader, WindowOverKnownAndUnknownCounts) {
    struct Case {
        int skip, load;
        bool unknown;
        int expectedCount;
        QStringList expectedRows;
    };
    const Case cases[] = {
        {95, 10, false, 5, Range(96, 100)},
        {95, 10, true, -1, Range(96, 100)},
        {10, 3, false, 3, Range(11, 13)},
        {10, 3, true, -1, Range(11, 13)},
        {0, 0, false, 0, {}},
        {0, 100, false, 100, Range(1, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "skip " << c.skip << " load " << c.load << " unknown " << c.unknown);
        TMemoryDataReader inner = TMemoryDataReader::Numbered(100);
        inner.CountUnknown = c.unknown;
        inner.Open(); // the window is built over an open source
        auto window = CreateRowWindow(&inner, c.skip, c.load);
        EXPECT_EQ(window->GetRecordCount(), c.expectedCount);
        EXPECT_EQ(ReadLikeTheLoop(*window), c.expectedRows);
    }
}

// Skipping as many rows as the source holds throws, naming both numbers. Skipping one fewer is
// allowed.
TEST(PartRowDataReader, SkippingEveryRowIsRefused) {
    TMemoryDataReader inner = TMemoryDataReader::Numbered(100);
    inner.Open();
    try {
        CreateRowWindow(&inner, 100, 10);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Error: Skip rows (100) >= Total rows (100)"));
    }
    EXPECT_NO_THROW(CreateRowWindow(&inner, 99, 10));
}

// The constructor's second argument is the inner row that window row 1 lands on. With 6, window
// row 1 is inner row 6 and row 3 is inner row 8, while GetRowIndex reports the window's own
// numbering. CreateRowWindow instead takes a skip count: skip 95 starts at row 96.
TEST(PartRowDataReader, RowNumbersAreShiftedByTheWindow) {
    TMemoryDataReader inner = TMemoryDataReader::Numbered(20);
    TPartRowDataReader window(&inner, 6, 10);
    window.Open();
    window.GotoIndex(1);
    EXPECT_EQ(inner.GetRowIndex(), 6);
    EXPECT_EQ(window.GetRowIndex(), 1);
    EXPECT_EQ(window.GetValue(0), QStringLiteral("6"));
    window.GotoIndex(3);
    EXPECT_EQ(window.GetValue(0), QStringLiteral("8"));
}

// Each index names the inner column shown at that position, and -1 leaves an empty name and value.
// So indexes 2, -1, 0 over A, B, C show C, empty, A. Wrap accepts the non-integer index "x", and
// the error comes on GetValue.
TEST(PartColumnDataReader, SelectsReordersAndLeavesUnmappedColumnsEmpty) {
    TMemoryDataReader inner({"A", "B", "C"}, {{"a1", "b1", "c1"}});
    const TStringList indexes(QStringList{"2", "-1", "0"});
    TPartColumnDataReaderAdapter adapter;
    TPartColumnDataReader* view = adapter.Wrap(&inner, &indexes);
    view->Open();
    EXPECT_EQ(view->GetFieldCount(), 3);
    const QStringList names{view->GetFieldName(0), view->GetFieldName(1), view->GetFieldName(2)};
    const QStringList values{view->GetValue(0), view->FilteredValue(1), view->FilteredValue(2)};
    EXPECT_EQ(names, QStringList({"C", "", "A"}));
    EXPECT_EQ(values, QStringList({"c1", "", "a1"}));

    const TStringList bad(QStringList{"x"});
    TPartColumnDataReader* second = adapter.Wrap(&inner, &bad);
    // Reader() reports the view from the latest Wrap.
    EXPECT_EQ(adapter.Reader(), second);
    try {
        second->GetValue(0);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'x' is not a valid integer value"));
    }
}

// The filter passes the count, row description and unknown-count flag through from the inner
// reader. Its description puts the inner reader's on an indented line after CRLF.
TEST(FilterDataReader, DescribesItselfAroundTheInnerReader) {
    TMemoryDataReader inner = TMemoryDataReader::Numbered(3);
    TFilterDataReader filter(&inner);
    filter.OpenFirst(1); // a filtered reader never limits rows
    EXPECT_EQ(filter.GetRecordCount(), 3);
    EXPECT_EQ(filter.GetRowDesc(), QStringLiteral("Row 1"));
    EXPECT_EQ(
        filter.GetDescription(),
        QStringLiteral(
            "FilterDataReader class TFilterDataReader\r\n DataReader class TDataReader\r\n Desc: memory"));
    inner.CountUnknown = true;
    EXPECT_TRUE(filter.IsRecordCountUnknown());
}

// TTempDocuments supplies the documents folder. Bad-row files go in its Pendrake subfolder, which
// exists after the call. The file is named from the lowercased table name plus _bad.csv, or just
// _bad.csv for a query without a table. The schema shows in the description but not in the file
// name.
TEST(DBReader, SourceDescriptionsAndBadFileNames) {
    TTempDocuments docs;
    TPlainDBReader reader;
    reader.SourceType = QStringLiteral("Table");
    reader.TableName = QStringLiteral("Orders");
    EXPECT_EQ(reader.GetSourceDesc(), QStringLiteral("From Table: Orders"));
    reader.SchemaName = QStringLiteral("shop");
    EXPECT_EQ(reader.GetSourceDesc(), QStringLiteral("From Table: shop.Orders"));
    EXPECT_EQ(reader.GetBadFileName(), docs.Path() + QStringLiteral("/Pendrake/orders_bad.csv"));
    EXPECT_TRUE(QDir(docs.Path() + QStringLiteral("/Pendrake")).exists());

    reader.SourceType = QStringLiteral("Query");
    reader.TableName.clear();
    reader.Sql = QStringLiteral("select 1");
    EXPECT_EQ(reader.GetSourceDesc(), QStringLiteral("From Query: select 1"));
    EXPECT_EQ(reader.GetBadFileName(), docs.Path() + QStringLiteral("/Pendrake/_bad.csv"));

    // Text of 40 + 196 + 20 = 256 characters is kept as is. One more character, and only the first
    // 40 and last 20 remain, joined by a spaced ellipsis.
    const QString head(40, QLatin1Char('h')), tail(20, QLatin1Char('t'));
    EXPECT_EQ(AbbreviateSql(head + QString(196, QLatin1Char('m')) + tail),
              head + QString(196, QLatin1Char('m')) + tail);
    EXPECT_EQ(AbbreviateSql(head + QString(197, QLatin1Char('m')) + tail), head + "   ......   " + tail);
}
