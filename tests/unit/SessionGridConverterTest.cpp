// The grid data converter between a scripted reader and writer: failed rows and the error limit, the
// bad-row file, one writer across the items of a many-to-one session, column counts, row windows.

#include "SessionTestFactory.h"

#include "core/UException.h"
#include "core/UStopSignal.h"
#include "read/UDataReader.h"
#include "session/UConvertMiscOptions.h"
#include "session/UConvertRowsSelectOptions.h"
#include "session/UConvertSession.h"
#include "session/UConvertSessionExecutor.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestSetOptions.h"
#include "session/UIterativeConverter.h"
#include "session/ULogConvertOutputer.h"
#include "session/UNItemSourceSetOptions.h"
#include "session/USourceSetOptions.h"
#include "support/TestEnv.h"
#include "write/UDataWriter.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {
// Serves a fixed list of rows through the reader interface, with RowIndex as a 1-based cursor:
// Open puts it on row 1, Next moves it on, and GetValue reads Rows[RowIndex - 1]. Opened and
// Closed count the calls, so each test can check how often the converter opened and closed every
// reader.
class TScriptedReader : public TDataReader {
    PD_CLASS(TScriptedReader)
public:
    TScriptedReader(QStringList names, QList<QStringList> rows, QString badFile)
        : Names(std::move(names)), Rows(std::move(rows)), BadFile(std::move(badFile)) {}
    void Open() override {
        ++Opened;
        // Resetting to row 1 on every Open lets one reader object serve several sessions in turn,
        // as the row-window loops do; without it a second run would find HasNext already false.
        RowIndex = 1;
    }
    void Close() override { ++Closed; }
    // Takes the position as given, unchecked; an index outside 1..Rows.size() simply makes HasNext
    // false.
    void GotoIndex(int index) override { RowIndex = index; }
    // With three rows, HasNext is true at positions 1, 2 and 3 and false at 4, which ends the read
    // loop.
    bool HasNext() override { return RowIndex >= 1 && RowIndex <= Rows.size(); }
    void Next() override { ++RowIndex; }
    QString GetFieldName(int index) override { return Names.at(index); }
    QString GetValue(int index) override { return Rows.at(RowIndex - 1).at(index); }
    int GetRecordCount() override { return static_cast<int>(Rows.size()); }
    int GetFieldCount() override { return static_cast<int>(Names.size()); }
    // This text is logged as the item's source line, e.g. "src a,b" for columns a and b.
    QString GetSourceDesc() override { return QStringLiteral("src ") + Names.join(','); }
    // The path returned here is where refused rows are written, and it is quoted in the log
    // messages about them.
    QString GetBadFileName() override { return BadFile; }

    QStringList Names;
    QList<QStringList> Rows;
    QString BadFile;
    int Opened = 0;
    int Closed = 0;
};

// "bad" in a row fails its write, "conv" fails converting that value; "lost" fails its write with the
// link, taking the row written before it along (its transaction was not committed).
class TScriptedWriter : public TDataWriter {
    PD_CLASS(TScriptedWriter)
public:
    QStringList GetFieldNames() override { return Names; }
    void BeforeWork() override { Calls.append("BeforeWork"); }
    void AfterWork() override { Calls.append("AfterWork"); }
    void BeginRecord() override { Current.clear(); }
    // Throwing before the append leaves Current short of this value; the converter reports it as a
    // Set Value Error naming the row, column and value.
    void SetValue(int /*index*/, const QString& value) override {
        if (value == QLatin1String("conv")) {
            throw Exception(QStringLiteral("not a number"));
        }
        Current.append(value);
    }
    // Checks run in a fixed order. Once Lost is set, every later Write fails with the
    // closed-connection message before the row is looked at. Otherwise "bad" fails only this row,
    // and "lost" also drops the last written row. Example from the lost-link test: with Written
    // [[1,x],[3,y]] and Current [4,lost], takeLast removes [3,y], and LostRows becomes CRLF
    // "3","y" CRLF "4","lost" as quoted CSV.
    void Write() override {
        if (Lost) {
            throw Exception(QStringLiteral("Connection is not open"));
        }
        if (Current.contains(QStringLiteral("bad"))) {
            throw Exception(QStringLiteral("ORA-01400: cannot insert NULL"));
        }
        if (Current.contains(QStringLiteral("lost"))) {
            Lost = true;
            LostRows = QStringLiteral("\r\n\"") + Written.takeLast().join(QStringLiteral("\",\"")) +
                       QStringLiteral("\"\r\n\"") + Current.join(QStringLiteral("\",\"")) + QLatin1Char('"');
            throw Exception(QStringLiteral("ORA-03113: end-of-file on communication channel"));
        }
        Written.append(Current);
    }
    // After a loss the writer reports its failed rows as that text, two rows of it; before a loss
    // each failure counts one row.
    bool FailedRowsInText() override { return Lost; }
    int GetFailedRowCount() override { return Lost ? 2 : 1; }
    QString GetFailedRows() override { return LostRows; }
    bool IsConnectionLost() override { return Lost; }
    QString GetDestDesc() override { return QStringLiteral("dst"); }

    bool Lost = false;
    QString LostRows;

    // Two destination columns: a source with three makes the item fail its column check before any
    // row is written.
    QStringList Names = {QStringLiteral("A"), QStringLiteral("B")};
    QStringList Current;
    // Rows that passed Write, in order; the tests compare it with the rows expected to reach the
    // destination.
    QList<QStringList> Written;
    // Records BeforeWork and AfterWork; the tests expect exactly one of each per run, even when
    // several items share the writer or an item fails.
    QStringList Calls;
};

// Gives each test a temporary config home, a directory for the log and bad files, a test object
// factory, and one scripted writer that NewSession wires into every session's destination.
class GridConverter : public ::testing::Test {
protected:
    TTempConfigHome Home;
    QTemporaryDir Dir;
    TTestSessionObjectFactory Factory;
    TScriptedWriter Writer;

    QString LogPath() const { return Dir.filePath("run.log"); }

    // Builds a session of the given convert type whose destination writes table T through Writer.
    // A TableToTable session takes tables[0] as its single source item, or an empty string if the
    // list is empty. Other types get the whole list as the schema choice items. The dynamic_casts
    // to references throw std::bad_cast if the factory returns options of another type.
    std::unique_ptr<TConvertSession> NewSession(const QString& type, const QStringList& tables) {
        auto s = Factory.CreateSession(TConvertTypeOptions(type));
        auto& dest = dynamic_cast<TTestTableDestOptions&>(*s->DestSetOptions()->DestOptions());
        dest.Table.Table = QStringLiteral("T");
        dest.Writer = &Writer;
        if (type == QLatin1String("TableToTable")) {
            s->SourceSetOptions()->SourceOptions()->SetItem({}, tables.value(0));
        } else {
            dynamic_cast<TTestSchemaChoiceOptions&>(
                *dynamic_cast<TNItemSourceSetOptions&>(*s->SourceSetOptions()).ChoiceOptions())
                .Items.Items = tables;
        }
        return s;
    }
    // Registers the reader under a table name in the test source options; an item whose name has
    // no reader cannot start, which the "missing" item relies on.
    void SetReader(TConvertSession& s, const QString& table, TDataReader* reader) {
        dynamic_cast<TTestTableSourceOptions&>(*s.SourceSetOptions()->SourceOptions())
            .Readers.insert(table, reader);
    }
    // Runs the session with a fresh executor whose log goes to LogPath. The tests assert true even
    // when items fail or stop, so the result tells whether the run came to its end, not whether
    // every item succeeded.
    bool Run(TConvertSession& s) {
        auto executor = Factory.CreateExecutor(QString());
        TLogConvertOutputer outputer(LogPath());
        executor->SetSession(&s);
        executor->SetOutputer(&outputer);
        return executor->Execute();
    }
};
} // namespace

// Traced: rows 2, 4 and 5 fail to write, and with two errors allowed the third failure, on row 5,
// ends the item, so rows 6 to 8 are never read. That gives 5 read, 2 written (rows 1 and 3), 3
// refused and three lines in the bad file, while the writer is still finished once and the reader
// closed once.
TEST_F(GridConverter, FailedRowsGoToTheBadFileUntilTheErrorLimit) {
    const QString badFile = Dir.filePath("items.bad.csv");
    TScriptedReader reader({"a", "b"},
                           {{"1", "x"},
                            {"2", "bad"},
                            {"3", "y"},
                            {"4", "bad"},
                            {"5", "bad"},
                            {"6", "bad"},
                            {"7", "bad"},
                            {"8", "z"}},
                           badFile);
    auto s = NewSession("TableToTable", {"items"});
    SetReader(*s, "items", &reader);
    // Two failures are tolerated; the third stops the item.
    s->MiscOptions()->ErrorsToAllow = 2;
    ASSERT_TRUE(Run(*s));

    const QStringList lines = LogLines(LogPath());
    EXPECT_EQ(lines.count("Write Data Error, at: Row 2"), 1) << lines.join("\n").toStdString();
    EXPECT_TRUE(lines.contains("Col: 1  Value: bad  Length: 3"));
    EXPECT_EQ(lines.count("ORA-01400: cannot insert NULL"), 3);
    EXPECT_EQ(lines.mid(lines.indexOf("Maxinum error count (2) exceeded. ")),
              QStringList({"Maxinum error count (2) exceeded. ",
                           "On record index 5, Please see the Bad File: " + badFile + ".", "src a,b", "dst",
                           "2 records    Elapsed: T.  3 rows can not convert.",
                           "Rows read: 5, written: 2, refused: 3, not converted: 3",
                           "Total Convert Records: 2", "End Convert"}));
    EXPECT_EQ(Writer.Written, QList<QStringList>({{"1", "x"}, {"3", "y"}}));
    EXPECT_EQ(Writer.Calls, QStringList({"BeforeWork", "AfterWork"}));
    EXPECT_EQ(reader.Closed, 1);
    QFile bad(badFile);
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
    // One line for each refused row: rows 2, 4 and 5.
    EXPECT_EQ(bad.readAll().count('\n'), 3);
}

// With ErrorsToAllow at 0, the row 2 failure does not end the item; reading goes on until row 4
// breaks the link. Row 3 was written but not committed, so it is taken back. That leaves 4 rows
// read, 1 still written, 3 refused (rows 2, 3 and 4) and the 2 remaining source rows reported as
// not read.
TEST_F(GridConverter, LostLinkEndsTheItemAndAccountsForEveryRow) {
    const QString badFile = Dir.filePath("items.bad.csv");
    TScriptedReader reader(
        {"a", "b"}, {{"1", "x"}, {"2", "bad"}, {"3", "y"}, {"4", "lost"}, {"5", "z"}, {"6", "w"}}, badFile);
    auto s = NewSession("TableToTable", {"items"});
    SetReader(*s, "items", &reader);
    s->MiscOptions()->ErrorsToAllow = 0;
    ASSERT_TRUE(Run(*s));

    const QStringList lines = LogLines(LogPath());
    const qsizetype end = lines.indexOf("The connection to the destination was lost; the item ends here.");
    ASSERT_GE(end, 0) << lines.join("\n").toStdString();
    // Rows 3 and 4 went with the link, 5 and 6 were never read; nothing was tried after the loss.
    EXPECT_EQ(
        lines.mid(end),
        QStringList({"The connection to the destination was lost; the item ends here.",
                     "1 rows were committed before the fault, 3 rows were not written (see the bad file: " +
                         badFile + "), 2 rows of the source were not read.",
                     "src a,b", "dst", "1 records    Elapsed: T.  3 rows can not convert.",
                     "Rows read: 4, written: 1, refused: 3, not converted: 2", "Convert Failed",
                     "ConvertSessionExecutor.Convert GridDataConverter.Execute Exception",
                     "The connection to the destination was lost; the item ends here.",
                     "Total Convert Records: 1", "End Convert"}));
    // The link error is logged once; the row it took along is accounted for in the counts and the
    // bad file, not by a second message.
    EXPECT_EQ(lines.count("ORA-03113: end-of-file on communication channel"), 1);
    EXPECT_EQ(Writer.Written, QList<QStringList>({{"1", "x"}}));
    EXPECT_EQ(Writer.Calls, QStringList({"BeforeWork", "AfterWork"}));
    EXPECT_EQ(reader.Closed, 1);
    QFile bad(badFile);
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(bad.readAll());
    // Each refused row appears exactly once: row 2 from its own failure, and rows 3 and 4 from the
    // writer's LostRows text.
    for (const char* row : {"\"2\",\"bad\"", "\"3\",\"y\"", "\"4\",\"lost\""}) {
        EXPECT_EQ(text.count(QString::fromLatin1(row)), 1) << row << "\n" << text.toStdString();
    }
}

// Three items go into one table. Item a converts row 1 and fails to set a value in row 2. Item e
// is empty yet is still opened, counted as 0 records and treated as a success. Item c writes row
// 3. The shared writer is started and finished once, the destination is prepared once, and the
// closing table lists a as partly failed.
TEST_F(GridConverter, ManyToOneUsesOneWriterAcrossItems) {
    TScriptedReader a({"a", "b"}, {{"1", "x"}, {"2", "conv"}}, Dir.filePath("a.bad"));
    TScriptedReader empty({"a", "b"}, {}, Dir.filePath("e.bad"));
    TScriptedReader c({"a", "b"}, {{"3", "y"}}, Dir.filePath("c.bad"));
    auto s = NewSession("TableSetToTable", {"a", "e", "c"});
    SetReader(*s, "a", &a);
    SetReader(*s, "e", &empty);
    SetReader(*s, "c", &c);
    ASSERT_TRUE(Run(*s));
    EXPECT_EQ(Writer.Calls, QStringList({"BeforeWork", "AfterWork"}));
    // Prepared counts how often the destination was made ready; one means once for the whole set,
    // not once per item.
    EXPECT_EQ(dynamic_cast<TTestTableDestOptions&>(*s->DestSetOptions()->DestOptions()).Prepared, 1);
    EXPECT_EQ(Writer.Written, QList<QStringList>({{"1", "x"}, {"3", "y"}}));
    const QStringList lines = LogLines(LogPath());
    EXPECT_TRUE(lines.contains("Set Value Error, at Row 2, Col: 1 [b], Value: conv"))
        << lines.join("\n").toStdString();
    EXPECT_TRUE(lines.contains("0 records    Elapsed: T"));
    EXPECT_EQ(lines.mid(lines.indexOf("Total Convert Records: 2")),
              QStringList({"Total Convert Records: 2", "End Convert", "Total 3 tables", "Converted 3 tables",
                           "Succeeded 2 tables", "Failed (partly) 1 tables", "Failed (partly) tables:",
                           "DB: test, Table: a", "Item  Result   Read  Written  Refused  Not converted",
                           "a     Partly      2        1        1              0",
                           "e     Success     0        0        0              0",
                           "c     Success     1        1        0              0"}));
    EXPECT_EQ(empty.Opened, 1);
    EXPECT_EQ(empty.Closed, 1);
}

// A three-column source against the two-column writer fails the item before any write, and its
// reader is still closed.
TEST_F(GridConverter, ItemsFailOnColumnCountsAndRowWindows) {
    TScriptedReader wide({"a", "b", "c"}, {{"1", "2", "3"}}, Dir.filePath("w.bad"));
    auto s = NewSession("TableToTable", {"wide"});
    SetReader(*s, "wide", &wide);
    ASSERT_TRUE(Run(*s));
    EXPECT_TRUE(LogLines(LogPath()).contains(
        "ReadColumnCount: 3 > WriteColumnCount: 2, "
        "SourceOptions.SelectedColumnCount: 0, SourceOptions.OriginColumnCount: 0. "));
    EXPECT_EQ(wide.Closed, 1);
    EXPECT_TRUE(Writer.Written.isEmpty());

    TScriptedReader three({"a", "b"}, {{"1", "x"}, {"2", "y"}, {"3", "z"}}, Dir.filePath("t.bad"));
    // Row windows against three rows: "Part" with 5 skipped fails the row-count check, "All"
    // ignores skip and load, and lower-case "part" with skip 1 and load 1 takes only row 2.
    const struct {
        const char* mode;
        int skip;
        int load;
        QList<QStringList> written;
        bool fails;
    } windows[] = {
        {"Part", 5, 10, {}, true},
        {"All", 5, 10, {{"1", "x"}, {"2", "y"}, {"3", "z"}}, false},
        {"part", 1, 1, {{"2", "y"}}, false},
    };
    // The same reader serves every case, and Open puts it back on row 1 each time.
    for (const auto& w : windows) {
        SCOPED_TRACE(w.mode);
        Writer.Written.clear();
        // Removing the log keeps the contains check below to this case's run.
        QFile::remove(LogPath());
        auto t = NewSession("TableToTable", {"three"});
        SetReader(*t, "three", &three);
        t->RowsSelectOptions()->LoadRowsType = QString::fromLatin1(w.mode);
        t->RowsSelectOptions()->SkipRows = w.skip;
        t->RowsSelectOptions()->LoadRows = w.load;
        ASSERT_TRUE(Run(*t));
        EXPECT_EQ(Writer.Written, w.written);
        EXPECT_EQ(LogLines(LogPath()).contains("Error: Skip rows (5) >= Total rows (3)"), w.fails);
    }
}

namespace {
// A source that breaks off when moving past row BreakAfter, counts CountedRows when that is not -2,
// and raises a stop signal while row SignalAt is read.
class TFaultyReader : public TScriptedReader {
    PD_CLASS(TFaultyReader)
public:
    using TScriptedReader::TScriptedReader;
    // Throws when moving off row BreakAfter, so with BreakAfter 3, rows 1 to 3 are read fully and
    // the step to row 4 fails.
    void Next() override {
        if (RowIndex == BreakAfter) {
            throw Exception(QStringLiteral("Lost connection to server during query"));
        }
        TScriptedReader::Next();
    }
    // Sets the stop signal on each value read from row SignalAt but still returns the value, so
    // that row is read in full.
    QString GetValue(int index) override {
        if (RowIndex == SignalAt) {
            SetStopSignalForTest(SIGTERM);
        }
        return TScriptedReader::GetValue(index);
    }
    // -2 passes the real row count through. Any other value is reported as it is, including -1 for
    // an unknown count or a number smaller than the rows actually served.
    int GetRecordCount() override {
        return CountedRows == -2 ? TScriptedReader::GetRecordCount() : CountedRows;
    }

    // A default of -1 matches no row, since Open starts at 1 and Next only counts upward.
    int BreakAfter = -1;
    int SignalAt = -1;
    int CountedRows = -2;
};

// Builds rows ["1","v"] up to [count,"v"]; a count below 1 gives an empty list.
QList<QStringList> NumberedRows(int count) {
    QList<QStringList> rows;
    for (int i = 1; i <= count; ++i) {
        rows.append({QString::number(i), QStringLiteral("v")});
    }
    return rows;
}

class TFailingFinishWriter : public TScriptedWriter {
    PD_CLASS(TFailingFinishWriter)
public:
    // Calls the base first so Calls still shows AfterWork was reached, then throws, so finishing a
    // shared destination fails after all items have run.
    void AfterWork() override {
        TScriptedWriter::AfterWork();
        throw Exception(QStringLiteral("ORA-02091: transaction rolled back"));
    }
};
} // namespace

// Both cases break off after row 3 of 5. When the real count is known (-2), the unread rows are 5
// - 3 = 2, and the message gives that number. When the count is -1 it is unknown, so UnreadRows
// stays -1 and the message says only that the rest was not read.
TEST_F(GridConverter, ASourceThatBreaksOffEndsTheItemWithRowsReadAndNotRead) {
    struct Case {
        int counted;
        QString expected;
    };
    const Case cases[] = {
        {-2, "Reading the source broke off after 3 rows; 2 of the 5 rows counted at the start were not read: "
             "Lost connection to server during query"},
        {-1, "Reading the source broke off after 3 rows; the rest of the source was not read: "
             "Lost connection to server during query"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counted);
        Writer.Written.clear();
        Writer.Calls.clear();
        QFile::remove(LogPath());
        TFaultyReader reader({"a", "b"}, NumberedRows(5), Dir.filePath("f.bad"));
        reader.BreakAfter = 3;
        reader.CountedRows = c.counted;
        auto s = NewSession("TableToTable", {"f"});
        SetReader(*s, "f", &reader);
        // The executor is built here instead of through Run because the checks below read its
        // failed items and converter status after the run.
        auto executor = Factory.CreateExecutor(QString());
        TLogConvertOutputer outputer(LogPath());
        executor->SetSession(s.get());
        executor->SetOutputer(&outputer);
        ASSERT_TRUE(executor->Execute());
        // What was read is written and finished; nothing is made up for the row that never came.
        EXPECT_EQ(Writer.Written, NumberedRows(3));
        EXPECT_EQ(Writer.Calls, QStringList({"BeforeWork", "AfterWork"}));
        const QStringList lines = LogLines(LogPath());
        EXPECT_TRUE(lines.contains("On record index 3, Read Data Error, at: Row 4"))
            << lines.join("\n").toStdString();
        EXPECT_TRUE(lines.contains("3 records    Elapsed: T")) << lines.join("\n").toStdString();
        EXPECT_EQ(lines.mid(lines.indexOf("Convert Failed")),
                  QStringList({"Convert Failed",
                               "ConvertSessionExecutor.Convert GridDataConverter.Execute Exception",
                               c.expected, "Total Convert Records: 3", "End Convert"}));
        auto& convert = dynamic_cast<TConvertSessionExecutor&>(*executor);
        EXPECT_EQ(convert.FailedItems().size(), 1);
        EXPECT_EQ(convert.Converter()->Status().ReadRows, 3);
        EXPECT_EQ(convert.Converter()->Status().UnreadRows, c.counted == -2 ? 2 : -1);
        EXPECT_EQ(reader.Closed, 1);
    }
}

// The source counted 2 rows at the start but serves 4. All 4 are read and written, and the
// mismatch is logged instead of the read stopping at 2.
TEST_F(GridConverter, RowsBeyondTheCountAreReadAndTheDifferenceReported) {
    TFaultyReader grown({"a", "b"}, NumberedRows(4), Dir.filePath("g.bad"));
    grown.CountedRows = 2;
    auto s = NewSession("TableToTable", {"g"});
    SetReader(*s, "g", &grown);
    ASSERT_TRUE(Run(*s));
    EXPECT_EQ(Writer.Written, NumberedRows(4));
    QStringList lines = LogLines(LogPath());
    EXPECT_TRUE(lines.contains("4 rows were read; the source counted 2 rows at the start."))
        << lines.join("\n").toStdString();
    EXPECT_TRUE(lines.contains("Total Convert Records: 4"));

    // A window of rows limits itself: skip 1, load 2 gives rows 2 and 3 whatever was counted.
    Writer.Written.clear();
    QFile::remove(LogPath());
    auto t = NewSession("TableToTable", {"g"});
    SetReader(*t, "g", &grown);
    t->RowsSelectOptions()->LoadRowsType = QStringLiteral("part");
    t->RowsSelectOptions()->SkipRows = 1;
    t->RowsSelectOptions()->LoadRows = 2;
    ASSERT_TRUE(Run(*t));
    EXPECT_EQ(Writer.Written, QList<QStringList>({{"2", "v"}, {"3", "v"}}));
}

// The signal is raised while row 2 of the first table is read. Row 2 is still written, the shared
// writer still finishes, the stop is logged once and the second table is never opened.
TEST_F(GridConverter, AStopSignalStopsTheRunAsStopDoes) {
    TFaultyReader first({"a", "b"}, NumberedRows(5), Dir.filePath("s1.bad"));
    TFaultyReader second({"a", "b"}, NumberedRows(5), Dir.filePath("s2.bad"));
    first.SignalAt = 2;
    auto s = NewSession("TableSetToTable", {"s1", "s2"});
    SetReader(*s, "s1", &first);
    SetReader(*s, "s2", &second);
    auto executor = Factory.CreateExecutor(QString());
    TLogConvertOutputer outputer(LogPath());
    executor->SetSession(s.get());
    executor->SetOutputer(&outputer);
    const bool reachedEnd = executor->Execute();
    // Clearing the signal before the assertion matters: a failing ASSERT returns at once and would
    // leave the signal set for the tests that follow.
    SetStopSignalForTest(0);
    ASSERT_TRUE(reachedEnd);
    // The row under way is finished, the shared writer still finishes, the second table never starts.
    EXPECT_EQ(Writer.Written, NumberedRows(2));
    EXPECT_EQ(Writer.Calls, QStringList({"BeforeWork", "AfterWork"}));
    EXPECT_EQ(second.Opened, 0);
    const QStringList lines = LogLines(LogPath());
    EXPECT_EQ(lines.count("Stopped"), 1) << lines.join("\n").toStdString();
    EXPECT_TRUE(lines.contains("2 records    Elapsed: T"));
    EXPECT_TRUE(lines.contains("Finished writing into the destination shared by the items."));
    const auto& convert = dynamic_cast<TConvertSessionExecutor&>(*executor);
    EXPECT_TRUE(convert.WasStopped());
    // The stopped first item counts as failed.
    EXPECT_EQ(convert.FailedItems().size(), 1);
}

// The first part runs one item with a reader and one without. The second part swaps in a writer
// whose finish fails and expects both items to be reported as failed and none as succeeded.
TEST_F(GridConverter, TheSharedWriterIsFinishedAndItsFailureReachesEveryItem) {
    // The last item cannot even start: the writer is finished after it all the same.
    TScriptedReader a({"a", "b"}, {{"1", "x"}}, Dir.filePath("a.bad"));
    auto s = NewSession("TableSetToTable", {"a", "missing"});
    SetReader(*s, "a", &a);
    ASSERT_TRUE(Run(*s));
    EXPECT_EQ(Writer.Calls, QStringList({"BeforeWork", "AfterWork"}));
    QStringList lines = LogLines(LogPath());
    EXPECT_TRUE(lines.contains("Finished writing into the destination shared by the items."))
        << lines.join("\n").toStdString();

    // The final commit fails at the last item's end: the earlier item is no success either.
    TFailingFinishWriter failing;
    QFile::remove(LogPath());
    TScriptedReader b({"a", "b"}, {{"2", "y"}}, Dir.filePath("b.bad"));
    TScriptedReader c({"a", "b"}, {{"3", "z"}}, Dir.filePath("c.bad"));
    auto t = NewSession("TableSetToTable", {"b", "c"});
    // This session writes through the failing writer, not through the fixture's Writer.
    dynamic_cast<TTestTableDestOptions&>(*t->DestSetOptions()->DestOptions()).Writer = &failing;
    SetReader(*t, "b", &b);
    SetReader(*t, "c", &c);
    auto executor = Factory.CreateExecutor(QString());
    TLogConvertOutputer outputer(LogPath());
    executor->SetSession(t.get());
    executor->SetOutputer(&outputer);
    ASSERT_TRUE(executor->Execute());
    EXPECT_EQ(failing.Calls, QStringList({"BeforeWork", "AfterWork"}));
    lines = LogLines(LogPath());
    EXPECT_TRUE(lines.contains("Finishing the destination shared by the items failed: ORA-02091: transaction "
                               "rolled back"))
        << lines.join("\n").toStdString();
    EXPECT_TRUE(
        lines.contains("Rows of these items may not be stored: DB: test, Table: b, DB: test, Table: c"))
        << lines.join("\n").toStdString();
    const auto& convert = dynamic_cast<TConvertSessionExecutor&>(*executor);
    EXPECT_EQ(convert.FailedItems().size(), 2);
    EXPECT_TRUE(convert.SucceededItems().isEmpty());
}
