// The executor's item loop and report: error limit, failed and stopped items, structure-only items,
// per-item results for the batch view, and the lines of the conversion log.

#include "SessionTestFactory.h"

#include "core/UException.h"
#include "session/UBatchOutputer.h"
#include "session/UConvertItem.h"
#include "session/UConvertMiscOptions.h"
#include "session/UConvertSession.h"
#include "session/UConvertSessionExecutor.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestSetOptions.h"
#include "session/UIterativeConverter.h"
#include "session/UKeyRangePlan.h"
#include "session/ULogConvertOutputer.h"
#include "session/UNItemSourceSetOptions.h"
#include "session/USourceSetOptions.h"

#include "support/TestEnv.h"
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <limits>

#include <gtest/gtest.h>

namespace {
// Rows per source table: 'g' converts, 'b' fails to write, 's' converts and then the user presses
// "Stop", 'x' makes the item fail while opening.
struct TFakeRows {
    // Maps a source table name to its row pattern. A table that is not listed gives an empty
    // pattern and so no rows.
    QHash<QString, QString> Tables;
    // Set by TFakeExecutor's constructor, so an 's' row can stop the executor of the latest Run.
    TConvertSessionExecutor* Executor = nullptr;
};

// Drives each item from its pattern: one character per row, rows numbered from 1, and total rows
// equal to the pattern length.
class TFakeConverter : public TIterativeConverter {
    PD_CLASS(TFakeConverter)
public:
    explicit TFakeConverter(TFakeRows& rows) : FRows(rows) {}

    // An 'x' pattern throws here, before the error limit and descriptions are set, giving an item
    // that fails while opening.
    void Init() override {
        FPattern = FRows.Tables.value(ConvertItem()->SourceOptions()->SourceTableName);
        if (FPattern == QLatin1String("x")) {
            throw Exception(QStringLiteral("I/O error 32 "));
        }
        FIndex = 1;
        // The item's ErrorsToAllow becomes the converter's limit. The tests use 0 for no limit.
        SetErrorLimit(ConvertItem()->MiscOptions()->ErrorsToAllow);
        Status().SourceDesc = QStringLiteral("src ") + ConvertItem()->SourceOptions()->SourceTableName;
        Status().DestDesc = QStringLiteral("dst ") + ConvertItem()->DestOptions()->GetShortName();
    }
    void CalcTotalRows() override { Status().TotalRows = static_cast<int>(FPattern.size()); }
    bool HasNext() override { return FIndex <= FPattern.size(); }
    void Next() override { ++FIndex; }
    int GetRowIndex() const override { return FIndex; }
    // FIndex is 1-based, so the row's character is at FIndex - 1. A 'b' row records an error. An
    // 's' row asks the executor to stop, yet is still counted as written.
    void ConvertOneRecord() override {
        const QChar row = FPattern.at(FIndex - 1);
        if (row == QLatin1Char('b')) {
            RecordError(QStringLiteral("Write Data Error, at: row %1").arg(FIndex));
        } else if (row == QLatin1Char('s')) {
            FRows.Executor->Stop();
        }
    }

private:
    TFakeRows& FRows;
    QString FPattern;
    int FIndex = 1;
};

// Replaces only converter creation, so each item the executor runs gets a new TFakeConverter over
// the shared rows.
class TFakeExecutor : public TConvertSessionExecutor {
    PD_CLASS(TFakeExecutor)
public:
    explicit TFakeExecutor(TFakeRows& rows) : FRows(rows) { rows.Executor = this; }

protected:
    std::unique_ptr<TIterativeConverter> CreateConverter() override {
        return std::make_unique<TFakeConverter>(FRows);
    }

private:
    TFakeRows& FRows;
};

// Records every call in order as text, so a test can compare the whole sequence of batch-view
// updates.
class TRecordingBatchOutputer : public TBatchOutputer {
    PD_CLASS(TRecordingBatchOutputer)
public:
    void SetSource(const QString& text) override { Calls.append("source " + text); }
    void SetStatus(const QString& text) override { Calls.append("status " + text); }
    void SetRows(int rows) override { Calls.append("rows " + QString::number(rows)); }
    void SetDest(const QString& text) override { Calls.append("dest " + text); }
    void Start() override { Calls.append("start"); }
    void SetItemCount(int count) override { Calls.append("count " + QString::number(count)); }
    void End(int totalRows) override { Calls.append("end " + QString::number(totalRows)); }
    void ShowMessage(const QString& text) override { Calls.append("message " + text); }
    QStringList Calls;
};

class SessionExecutor : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    TTestSessionObjectFactory Factory;
    TFakeRows Rows;

    QString LogPath() const { return Dir.filePath("run.log"); }

    // Builds a TableSetToTable session over the given source tables, all written to table T. The
    // reference dynamic_casts throw std::bad_cast if the factory's option types differ.
    std::unique_ptr<TConvertSession> SetSession(const QStringList& tables, int errorsToAllow) {
        auto s = Factory.CreateSession(TConvertTypeOptions(QStringLiteral("TableSetToTable")));
        auto& choice = dynamic_cast<TTestSchemaChoiceOptions&>(
            *dynamic_cast<TNItemSourceSetOptions&>(*s->SourceSetOptions()).ChoiceOptions());
        choice.Items.Items = tables;
        dynamic_cast<TTestTableDestOptions&>(*s->DestSetOptions()->DestOptions()).Table.Table =
            QStringLiteral("T");
        s->MiscOptions()->ErrorsToAllow = errorsToAllow;
        return s;
    }

    // Each call uses a new executor writing to the same log path. The tests expect Execute to
    // return true even when items fail. Without a batch argument, a null batch outputer is passed.
    bool Run(TConvertSession& session, TBatchOutputer* batch = nullptr) {
        TFakeExecutor executor(Rows);
        TLogConvertOutputer outputer(LogPath());
        executor.SetSession(&session);
        executor.SetOutputer(&outputer);
        executor.SetBatchOutputer(batch);
        return executor.Execute();
    }
};
} // namespace

// With limit 2 on gbgbbbbg, errors land on rows 2, 4 and 5. The third error exceeds the limit and
// ends the item after row 5. That leaves 5 rows read, 2 written and 3 refused, and rows 6 to 8
// count as not converted.
TEST_F(SessionExecutor, ErrorLimitEndsTheItemPartlyWithTheLimitMessage) {
    auto s = Factory.CreateSession(TConvertTypeOptions(QStringLiteral("TableToTable")));
    s->SourceSetOptions()->SourceOptions()->SetItem({}, QStringLiteral("items"));
    dynamic_cast<TTestTableDestOptions&>(*s->DestSetOptions()->DestOptions()).Table.Table =
        QStringLiteral("ITEMS");
    s->MiscOptions()->ErrorsToAllow = 2;
    Rows.Tables.insert("items", "gbgbbbbg"); // 5 bad rows
    ASSERT_TRUE(Run(*s));
    EXPECT_EQ(LogLines(LogPath()),
              QStringList({"Start Convert", "Write Data Error, at: row 2", "Write Data Error, at: row 4",
                           "Write Data Error, at: row 5", "Maxinum error count (2) exceeded. ", "src items",
                           "dst ITEMS", "2 records    Elapsed: T.  3 rows can not convert.",
                           "Rows read: 5, written: 2, refused: 3, not converted: 3",
                           "Total Convert Records: 2", "End Convert"}));
}

// Item a converts fully. "<config error>" names no table and fails while being configured. c fails
// while opening, and d writes 2 of 3 rows with no limit. The run continues past each failure.
// Failed and partly converted items share the "Failed (partly)" count, and items that failed
// before reading show "-" in the per-item table.
TEST_F(SessionExecutor, AFailingItemDoesNotStopTheRunAndIsReported) {
    auto s = SetSession({"a", "<config error>", "c", "d"}, 0);
    Rows.Tables.insert("a", "ggg");
    // The I/O error while opening also adds the hint to close the data file.
    Rows.Tables.insert("c", "x");
    Rows.Tables.insert("d", "gbg"); // no limit: all rows tried
    TRecordingBatchOutputer batch;
    ASSERT_TRUE(Run(*s, &batch));
    EXPECT_EQ(LogLines(LogPath()),
              QStringList({"Start Convert", "src a", "dst T", "3 records    Elapsed: T",
                           "Rows read: 3, written: 3, refused: 0, not converted: 0", "Convert Failed",
                           "ConvertSessionExecutor.Convert ConvertSession.ConfigOne(1) Exception",
                           "Table not found: <config error>", "Convert Failed",
                           "ConvertSessionExecutor.Convert GridDataConverter.Execute Exception",
                           "I/O error 32 ", "Please close data file if it is opened in other application.",
                           "Write Data Error, at: row 2", "src d", "dst T",
                           "2 records    Elapsed: T.  1 rows can not convert.",
                           "Rows read: 3, written: 2, refused: 1, not converted: 0",
                           "Total Convert Records: 5", "End Convert", "Total 4 tables", "Converted 4 tables",
                           "Succeeded 1 tables", "Failed (partly) 3 tables", "Failed (partly) tables:",
                           "Item: <config error>", "DB: test, Table: c", "DB: test, Table: d",
                           // What became of each item's rows; items that failed before reading have none.
                           "Item            Result   Read  Written  Refused  Not converted",
                           "a               Success     3        3        0              0",
                           "<config error>  Failed      -        -        -              -",
                           "c               Failed      -        -        -              -",
                           "d               Partly      3        2        1              0"}))
        << LogLines(LogPath()).join("\n").toStdString();
    // Each item gets source, status, rows and dest, but the rows call is left out for items that
    // read nothing. The end call carries the written total, 3 + 2 = 5.
    EXPECT_EQ(batch.Calls,
              QStringList({"start", "count 4", "source a", "status Success", "rows 3", "dest T",
                           "source <config error>", "status Failed", "dest T", "source c", "status Failed",
                           "dest T", "source d", "status Partly", "rows 2", "dest T", "end 5"}));
}

// b stops during its 2nd row, which is still written, and the 2 rows after it count as not
// converted. c is never started, so 3 tables are listed but only 2 converted, and the total is 2 +
// 2 = 4.
TEST_F(SessionExecutor, StopEndsTheItemPartlyAndSkipsTheRest) {
    auto s = SetSession({"a", "b", "c"}, 0);
    Rows.Tables.insert("a", "gg");
    Rows.Tables.insert("b", "gsgg");
    Rows.Tables.insert("c", "g");
    TRecordingBatchOutputer batch;
    ASSERT_TRUE(Run(*s, &batch));
    const QStringList lines = LogLines(LogPath());
    EXPECT_TRUE(lines.contains("Stopped"));
    EXPECT_TRUE(lines.contains("2 records    Elapsed: T")); // b stopped after its 2nd row
    EXPECT_EQ(lines.mid(lines.indexOf("Total Convert Records: 4")),
              QStringList({"Total Convert Records: 4", "End Convert", "Total 3 tables", "Converted 2 tables",
                           "Succeeded 1 tables", "Failed (partly) 1 tables", "Failed (partly) tables:",
                           "DB: test, Table: b", "Item  Result   Read  Written  Refused  Not converted",
                           "a     Success     2        2        0              0",
                           "b     Partly      2        2        0              2"}));
    // Calls 0 and 1 are start and count, and a's four calls fill 2 to 5, so b's calls begin at 6.
    EXPECT_EQ(batch.Calls.mid(6, 4), QStringList({"source b", "status Partly", "rows 2", "dest T"}));
    EXPECT_EQ(batch.Calls.last(), "end 4");

    // The stop flag does not outlive the run.
    Rows.Tables.insert("b", "gg");
    // b's new pattern holds no 's', so all three items convert.
    ASSERT_TRUE(Run(*s));
    EXPECT_TRUE(LogLines(LogPath()).contains("Converted 3 tables"));
}

// With load type Struct Only, no rows are read even though a has two, and both items succeed. The
// batch view still gets a rows 0 call.
TEST_F(SessionExecutor, StructureOnlyItemsWriteNoRowsAndSucceed) {
    auto s = SetSession({"a", "b"}, 0);
    dynamic_cast<TTestTableDestOptions&>(*s->DestSetOptions()->DestOptions()).Table.LoadType =
        QStringLiteral("Struct Only");
    Rows.Tables.insert("a", "gg");
    TRecordingBatchOutputer batch;
    ASSERT_TRUE(Run(*s, &batch));
    EXPECT_EQ(LogLines(LogPath()),
              QStringList({"Start Convert", "Total Convert Records: 0", "End Convert", "Total 2 tables",
                           "Converted 2 tables", "Succeeded 2 tables", "Failed (partly) 0 tables",
                           "Item  Result   Read  Written  Refused  Not converted",
                           "a     Success     -        -        -              -",
                           "b     Success     -        -        -              -"}));
    EXPECT_EQ(batch.Calls.mid(2, 4), QStringList({"source a", "status Success", "rows 0", "dest T"}));
}

// SplitKeys cuts min..max into at most count ranges, which are contiguous and ascending. For
// example, 10 keys in 3 ranges gives ceil(10/3) = 4 keys per range: -5..-2, -1..2, then 3..4 for
// the rest. With fewer keys than count, each key gets its own range. The whole qint64 span splits
// into two halves at -1 and 0.
TEST(KeyRanges, RangesAreDisjointAndCoverTheKeysInOrder) {
    struct Case {
        qint64 min, max, count;
        std::vector<std::pair<qint64, qint64>> expected;
    };
    const qint64 top = std::numeric_limits<qint64>::max();
    const qint64 bottom = std::numeric_limits<qint64>::min();
    const Case cases[] = {
        {1, 10, 2, {{1, 5}, {6, 10}}},
        {-5, 4, 3, {{-5, -2}, {-1, 2}, {3, 4}}},
        {7, 7, 4, {{7, 7}}},
        {1, 3, 5, {{1, 1}, {2, 2}, {3, 3}}},
        {bottom, top, 2, {{bottom, -1}, {0, top}}},
        {top - 1, top, 1, {{top - 1, top}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitKeys(c.min, c.max, c.count), c.expected)
            << c.min << ".." << c.max << " in " << c.count;
    }
}
