// The grid data converter between a scripted reader and writer: failed rows and the error limit, the
// bad-row file, one writer across the items of a many-to-one session, column counts, row windows.

#include "SessionTestFactory.h"

#include "core/UException.h"
#include "read/UDataReader.h"
#include "session/UConvertMiscOptions.h"
#include "session/UConvertRowsSelectOptions.h"
#include "session/UConvertSession.h"
#include "session/UConvertSessionExecutor.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestSetOptions.h"
#include "session/ULogConvertOutputer.h"
#include "session/UNItemSourceSetOptions.h"
#include "session/USourceSetOptions.h"
#include "support/TestEnv.h"
#include "write/UDataWriter.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class TScriptedReader : public TDataReader {
    PD_CLASS(TScriptedReader)
public:
    TScriptedReader(QStringList names, QList<QStringList> rows, QString badFile)
        : Names(std::move(names)), Rows(std::move(rows)), BadFile(std::move(badFile)) {}
    void Open() override {
        ++Opened;
        RowIndex = 1;
    }
    void Close() override { ++Closed; }
    void GotoIndex(int index) override { RowIndex = index; }
    bool HasNext() override { return RowIndex >= 1 && RowIndex <= Rows.size(); }
    void Next() override { ++RowIndex; }
    QString GetFieldName(int index) override { return Names.at(index); }
    QString GetValue(int index) override { return Rows.at(RowIndex - 1).at(index); }
    int GetRecordCount() override { return static_cast<int>(Rows.size()); }
    int GetFieldCount() override { return static_cast<int>(Names.size()); }
    QString GetSourceDesc() override { return QStringLiteral("src ") + Names.join(','); }
    QString GetBadFileName() override { return BadFile; }

    QStringList Names;
    QList<QStringList> Rows;
    QString BadFile;
    int Opened = 0;
    int Closed = 0;
};

// "bad" in a row fails its write, "conv" fails converting that value.
class TScriptedWriter : public TDataWriter {
    PD_CLASS(TScriptedWriter)
public:
    QStringList GetFieldNames() override { return Names; }
    void BeforeWork() override { Calls.append("BeforeWork"); }
    void AfterWork() override { Calls.append("AfterWork"); }
    void BeginRecord() override { Current.clear(); }
    void SetValue(int /*index*/, const QString& value) override {
        if (value == QLatin1String("conv")) {
            throw Exception(QStringLiteral("not a number"));
        }
        Current.append(value);
    }
    void Write() override {
        if (Current.contains(QStringLiteral("bad"))) {
            throw Exception(QStringLiteral("ORA-01400: cannot insert NULL"));
        }
        Written.append(Current);
    }
    QString GetDestDesc() override { return QStringLiteral("dst"); }

    QStringList Names = {QStringLiteral("A"), QStringLiteral("B")};
    QStringList Current;
    QList<QStringList> Written;
    QStringList Calls;
};

class GridConverter : public ::testing::Test {
protected:
    TTempConfigHome Home;
    QTemporaryDir Dir;
    TTestSessionObjectFactory Factory;
    TScriptedWriter Writer;

    QString LogPath() const { return Dir.filePath("run.log"); }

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
    void SetReader(TConvertSession& s, const QString& table, TDataReader* reader) {
        dynamic_cast<TTestTableSourceOptions&>(*s.SourceSetOptions()->SourceOptions())
            .Readers.insert(table, reader);
    }
    bool Run(TConvertSession& s) {
        auto executor = Factory.CreateExecutor(QString());
        TLogConvertOutputer outputer(LogPath());
        executor->SetSession(&s);
        executor->SetOutputer(&outputer);
        return executor->Execute();
    }
};
} // namespace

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
    s->MiscOptions()->ErrorsToAllow = 2;
    ASSERT_TRUE(Run(*s));

    const QStringList lines = LogLines(LogPath());
    EXPECT_EQ(lines.count("Write Data Error, at:  Row 2"), 1) << lines.join("\n").toStdString();
    EXPECT_TRUE(lines.contains("Col: 1  Value: bad  Length: 3"));
    EXPECT_EQ(lines.count("ORA-01400: cannot insert NULL"), 3);
    EXPECT_EQ(lines.mid(lines.indexOf("Maxinum error count (2) exceeded. ")),
              QStringList({"Maxinum error count (2) exceeded. ",
                           "On record index 6, Please see the Bad File: " + badFile + ".", "src a,b", "dst",
                           "2 records    Elapsed: 00:00:00.  3 rows can not convert.",
                           "Total Convert Records: 2", "End Convert"}));
    EXPECT_EQ(Writer.Written, QList<QStringList>({{"1", "x"}, {"3", "y"}}));
    EXPECT_EQ(Writer.Calls, QStringList({"BeforeWork", "AfterWork"}));
    EXPECT_EQ(reader.Closed, 1);
    QFile bad(badFile);
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
    EXPECT_EQ(bad.readAll().count('\n'), 3);
}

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
    EXPECT_EQ(dynamic_cast<TTestTableDestOptions&>(*s->DestSetOptions()->DestOptions()).Prepared, 1);
    EXPECT_EQ(Writer.Written, QList<QStringList>({{"1", "x"}, {"3", "y"}}));
    const QStringList lines = LogLines(LogPath());
    EXPECT_TRUE(lines.contains("Set Value Error, at  Row 2, Col: 1 [b], Value: conv"))
        << lines.join("\n").toStdString();
    EXPECT_TRUE(lines.contains("0 records    Elapsed: 00:00:00"));
    EXPECT_EQ(lines.mid(lines.indexOf("Total Convert Records: 2")),
              QStringList({"Total Convert Records: 2", "End Convert", "Total 3 tables", "Converted 3 tables",
                           "Succeeded 2 tables", "Failed (partly) 1 tables",
                           "Failed (partly) tables:", "DB: test, Table: a"}));
    EXPECT_EQ(empty.Opened, 1);
    EXPECT_EQ(empty.Closed, 1);
}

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
    for (const auto& w : windows) {
        SCOPED_TRACE(w.mode);
        Writer.Written.clear();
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
