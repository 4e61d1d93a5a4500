// Session files: round trips of every kind, key order, line breaks in queries, older files, section
// detection, backups, recent-file lists and the dump before a run.

#include "SessionTestFactory.h"

#include "core/UAppPaths.h"
#include "core/ULog.h"
#include "core/UMemoryLogAppender.h"
#include "core/UMyIniFile.h"
#include "core/URegistryMruList.h"
#include "session/UConvertMiscOptions.h"
#include "session/UConvertRowsSelectOptions.h"
#include "session/UConvertSession.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestSetOptions.h"
#include "session/UNItemDestSetOptions.h"
#include "session/UNItemSourceSetOptions.h"
#include "session/USessionFileUtil.h"
#include "session/USessionSaver.h"
#include "session/USourceSetOptions.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Writes the text as UTF-8 and replaces any earlier content. The ASSERT ends only this helper if
// the open fails, and the calling test carries on.
void WriteText(const QString& path, const QString& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

// An open failure is recorded as a test failure, and the function returns an empty string instead
// of stopping.
QString ReadText(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}

// Key names of a section in file order.
QStringList KeysInOrder(const QString& path, const QString& section) {
    // Each entry is a "key=value" line. section() keeps the text before the first '=', so a value
    // that itself holds '=' does not change the key.
    QStringList keys;
    for (const QString& line : TMyIniFile(path).ReadSectionValues(section)) {
        keys.append(line.section(QLatin1Char('='), 0, 0));
    }
    return keys;
}

// These helpers downcast to the test option types. A reference dynamic_cast throws std::bad_cast
// when the session holds another kind, so using the wrong helper fails loudly.
auto& SourceTable(TConvertSession& s) {
    return dynamic_cast<TTestTableSourceOptions&>(*s.SourceSetOptions()->SourceOptions());
}
auto& SourceQuery(TConvertSession& s) {
    return dynamic_cast<TTestQuerySourceOptions&>(*s.SourceSetOptions()->SourceOptions());
}
auto& DestTable(TConvertSession& s) {
    return dynamic_cast<TTestTableDestOptions&>(*s.DestSetOptions()->DestOptions());
}
// Needs two casts: the source set must be the N-item kind, and its choice options must be the test
// schema choice type.
auto& Choice(TConvertSession& s) {
    return dynamic_cast<TTestSchemaChoiceOptions&>(
        *dynamic_cast<TNItemSourceSetOptions&>(*s.SourceSetOptions()).ChoiceOptions());
}

// Sets row and misc values away from their defaults, so a round trip proves they were written and
// read back. The log path contains a space.
void FillCommon(TConvertSession& s) {
    s.RowsSelectOptions()->LoadRowsType = QStringLiteral("Part");
    s.RowsSelectOptions()->LoadRows = 100;
    s.RowsSelectOptions()->SkipRows = 7;
    s.MiscOptions()->ErrorsToAllow = 3;
    s.MiscOptions()->LogFile = QStringLiteral("/tmp/run log.txt");
}

class SessionFiles : public ::testing::Test {
protected:
    TTempConfigHome Home;
    QTemporaryDir Dir;
    TTestSessionObjectFactory Factory;

    // Builds a blank session of the given convert type through the test factory.
    std::unique_ptr<TConvertSession> NewSession(const QString& convertType) {
        return Factory.CreateSession(TConvertTypeOptions(convertType));
    }
    // Every file goes into the temporary directory, which is removed with the fixture.
    QString Path(const QString& name) const { return Dir.filePath(name); }
};
} // namespace

TEST_F(SessionFiles, EveryKindRoundTripsIntoABlankSession) {
    auto table = NewSession(QStringLiteral("TableToTable"));
    SourceTable(*table).Schema = QStringLiteral("shop");
    SourceTable(*table).Table.Table = QStringLiteral("order items");
    SourceTable(*table).MapColumns = true;
    SourceTable(*table).SelectedIndexes = {0, 2};
    SourceTable(*table).SelectedNames = {QStringLiteral("id"), QStringLiteral("price")};
    DestTable(*table).Schema.Schema = QStringLiteral("SCOTT");
    DestTable(*table).Table.Table = QStringLiteral("ORDER_ITEMS");
    DestTable(*table).Table.LoadType = QStringLiteral("Upsert");
    DestTable(*table).Table.UpdateKey = QStringLiteral("ID");
    FillCommon(*table);

    auto query = NewSession(QStringLiteral("QueryToTable"));
    // The SQL holds CR LF breaks and an '=' inside a quoted literal, and both must survive the
    // save.
    SourceQuery(*query).Query.Sql = QStringLiteral("select a,\r\n  b\r\nfrom t where x = 'a=b'");
    DestTable(*query).Table.Table = QStringLiteral("T2");
    DestTable(*query).Table.SqlFile = QStringLiteral("/tmp/out.sql");
    DestTable(*query).Table.SqlFileEncoding = QStringLiteral("UTF-8");

    auto similar = NewSession(QStringLiteral("TableSetToTable"));
    Choice(*similar).Schema = QStringLiteral("shop");
    // Item names with a space and a comma check that the item list is quoted when written and
    // split correctly when read.
    Choice(*similar).Items.Items = {QStringLiteral("sales 2021"), QStringLiteral("a,b"), QStringLiteral("c")};
    SourceTable(*similar).MapColumns = true;
    DestTable(*similar).Table.Table = QStringLiteral("SALES");
    FillCommon(*similar);

    struct Case {
        TConvertSession* session;
        const char* file;
    };
    // Each session is saved and then loaded into a fresh session. SameAs is checked in both
    // directions, together with the convert type and the file name the loaded session keeps.
    for (const Case& c :
         {Case{table.get(), "t.uld"}, Case{query.get(), "q.ulq"}, Case{similar.get(), "s.uls"}}) {
        SCOPED_TRACE(c.file);
        c.session->SaveToFile(Path(c.file));
        auto loaded = Factory.CreateSessionFromFile(Path(c.file));
        EXPECT_EQ(loaded->ConvertTypeOptions()->ConvertType, c.session->ConvertTypeOptions()->ConvertType);
        EXPECT_TRUE(loaded->SameAs(*c.session));
        EXPECT_TRUE(c.session->SameAs(*loaded));
        EXPECT_EQ(loaded->FileName(), Path(c.file));
        // Right after the save the session counts as unmodified. Changing one misc value must make
        // it differ from the loaded copy and count as modified again.
        EXPECT_FALSE(TSessionSaver().IsModified(*c.session));
        c.session->MiscOptions()->ErrorsToAllow += 1;
        EXPECT_FALSE(loaded->SameAs(*c.session));
        EXPECT_TRUE(TSessionSaver().IsModified(*c.session));
    }
}

TEST_F(SessionFiles, KeysAreWrittenInModelOrderIntoTheLoadSection) {
    auto s = NewSession(QStringLiteral("TableToTable"));
    DestTable(*s).Table.LoadType = QStringLiteral("Update");
    s->SaveToFile(Path("order.uld"));
    // Keys are written in the models' order: convert type fields first, then source, destination,
    // row selection and misc options.
    EXPECT_EQ(KeysInOrder(Path("order.uld"), QStringLiteral("Load")),
              QStringList(
                  {"ConvertType",         "SourceType", "DestType",     "SourceStoreType", "Columns",
                   "SelectedColumnNames", "MapColumns", "SourceSchema", "SourceTable",     "DestSchema",
                   "DestTable",           "LoadType",   "UpdateKey",    "SaveToSqlFile",   "SqlToSqlEncoding",
                   "LoadRowsType",        "LoadRows",   "SkipRows",     "ErrorsToAllow",   "LogFile"}));
    const TMyIniFile ini(Path("order.uld"));
    // Booleans are written as "0" or "1", and the load type "Update" is written as the number "2",
    // not as the word.
    EXPECT_EQ(ini.ReadString("Load", "MapColumns"), "0");
    EXPECT_EQ(ini.ReadString("Load", "LoadType"), "2");

    // Append writes no UpdateKey; an empty load type is stored as Replace.
    DestTable(*s).Table.LoadType = QString();
    // The loads below reread the file separately for each check.
    s->SaveToFile(Path("append.uld"));
    EXPECT_FALSE(TMyIniFile(Path("append.uld")).ValueExists("Load", "UpdateKey"));
    EXPECT_EQ(TMyIniFile(Path("append.uld")).ReadString("Load", "LoadType"), "1");
}

TEST_F(SessionFiles, QueryLineBreaksTravelAsBreakMarks) {
    auto s = NewSession(QStringLiteral("QueryToTable"));
    // Mixes CR LF, a bare LF and a trailing bare CR.
    SourceQuery(*s).Query.Sql = QStringLiteral("select *\r\nfrom a\nwhere b = 1\r");
    s->SaveToFile(Path("q.ulq"));
    const QString text = ReadText(Path("q.ulq"));
    // Each kind of break, including the trailing CR, becomes one "{<br>}" mark, so the whole query
    // stays on one line of the file.
    EXPECT_TRUE(text.contains(QStringLiteral("Sql=select *{<br>}from a{<br>}where b = 1{<br>}\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nDestSchema="))); // the query did not cut the section

    // Marks typed into the file come back as CR LF.
    WriteText(Path("typed.ulq"), "[Load]\nSql=select 1{<br>}from dual{<br>}{<br>}\n");
    auto typed = Factory.CreateSessionFromFile(Path("typed.ulq"));
    EXPECT_EQ(SourceQuery(*typed).Query.Sql, QStringLiteral("select 1\r\nfrom dual\r\n\r\n"));
    // The file has no ConvertType key, so the type comes from the .ulq extension.
    EXPECT_EQ(typed->ConvertTypeOptions()->ConvertType, "QueryToTable");
}

TEST_F(SessionFiles, OlderFilesReadTheirLegacyKeysAndDefaults) {
    // Uses older key names: plain Schema and Table, a non-numeric MapColumns, a Columns list with
    // one bad entry, and an empty ErrorsToAllow.
    WriteText(Path("old.uld"), "[Load]\nSchema=shop\nTable=items\nMapColumns=yes\nColumns=2|x|4\n"
                               "SelectedColumnNames=b|d\nErrorsToAllow=\n");
    auto s = Factory.CreateSessionFromFile(Path("old.uld"));
    EXPECT_EQ(SourceTable(*s).Schema, "shop");
    EXPECT_EQ(SourceTable(*s).Table.Table, "items");
    // The legacy Schema and Table keys fill the destination as well as the source.
    EXPECT_EQ(DestTable(*s).Schema.Schema, "shop");
    EXPECT_EQ(DestTable(*s).Table.Table, "items");
    EXPECT_EQ(DestTable(*s).Table.LoadType, "Append"); // no LoadType key
    EXPECT_FALSE(SourceTable(*s).MapColumns);          // not a number: the default
    // Columns "2|x|4" gives {1, 3}: each numeric entry drops by one and "x" is skipped.
    EXPECT_EQ(SourceTable(*s).SelectedIndexes, QList<int>({1, 3}));
    EXPECT_EQ(SourceTable(*s).SelectedNames, QStringList({"b", "d"}));
    // An empty ErrorsToAllow falls back to 50.
    EXPECT_EQ(s->MiscOptions()->ErrorsToAllow, 50);
    EXPECT_EQ(s->RowsSelectOptions()->LoadRowsType, "");
    EXPECT_EQ(s->ConvertTypeOptions()->ConvertType, "TableToTable"); // from the extension
    EXPECT_EQ(s->ConvertTypeOptions()->SourceType, "Table");

    struct SetCase {
        const char* text;
        QStringList items;
        const char* batchLoadType;
    };
    // Each case gives older item-list keys, the items expected from them and the batch load type.
    // Quoted names keep their spaces, TableMaps keep only entries flagged -1 with either ';' or
    // '#' separators, and SelectedItems wins over Tables. LoadType 0 reads as Replace, 1 as
    // Append, a word is kept as written, and a missing key gives Append.
    const SetCase cases[] = {
        {"Tables=a,\"b c\",d\nLoadType=0\n", {"a", "b c", "d"}, "Replace"},
        {"Collections=x\nLoadType=1\n", {"x"}, "Append"},
        {"TableMaps=-1;a;A|0;b;B|-1;c;To Be Created\nLoadType=Struct Only\n", {"a", "c"}, "Struct Only"},
        {"TableMaps=-1#a#A|0#b#B\n", {"a"}, "Append"},
        {"SelectedItems=p\nTables=q\n", {"p"}, "Append"},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.text);
        WriteText(Path("old.ula"), QStringLiteral("[Load]\n") + QString::fromUtf8(c.text));
        // A one-table destination keeps its load type as a number: the batch words are refused there.
        QString similarText = QString::fromUtf8(c.text);
        similarText.remove(QRegularExpression(QStringLiteral("LoadType=[^\n]*\n")));
        WriteText(Path("old.uls"), QStringLiteral("[Load]\n") + similarText);
        auto many = Factory.CreateSessionFromFile(Path("old.uls"));
        EXPECT_EQ(Choice(*many).Items.Items, c.items);
        // The session's item count must follow the item list read from the file.
        EXPECT_EQ(many->GetItemCount(), c.items.size());
        // The batch load type is read by loading the contain options straight from the .ula file's
        // Load section.
        TTestSchemaContainOptions contain;
        contain.LoadFromFile(Path("old.ula"), QStringLiteral("Load"));
        EXPECT_EQ(contain.Batch.LoadType, c.batchLoadType);
    }
}

TEST_F(SessionFiles, ConvertTypeComesFromTheSectionElseTheExtension) {
    // A text file that holds a query session's section loads as a query session.
    WriteText(Path("notes.txt"),
              "[Load]\nConvertType=QueryToTable\nSourceType=Query\nDestType=Table\nSql=select 1\n");
    // The .txt extension names no kind, so the ConvertType, SourceType and DestType keys in Load
    // decide the type.
    auto q = Factory.CreateSessionFromFile(Path("notes.txt"));
    EXPECT_EQ(q->ConvertTypeOptions()->ConvertType, "QueryToTable");
    EXPECT_EQ(SourceQuery(*q).Query.Sql, "select 1");

    // Keys under another section are recognised, but the models read the session's own section.
    WriteText(Path("unload.uld"), "[Unload]\nConvertType=TableToTable\nSourceType=Table\nDestType=Table\n"
                                  "SourceTable=t\n");
    // The type keys are found under [Unload], but SourceTable is read from Load only, so it stays
    // empty.
    auto u = Factory.CreateSessionFromFile(Path("unload.uld"));
    EXPECT_EQ(u->ConvertTypeOptions()->ConvertType, "TableToTable");
    EXPECT_EQ(SourceTable(*u).Table.Table, "");

    // Only one of the types set: the extension decides.
    WriteText(Path("half.uls"), "[Load]\nConvertType=QueryToTable\nSourceType=Query\n");
    // With DestType missing, the .uls extension decides: the result is TableSetToTable, with a
    // Table destination and an N-item source set.
    auto h = Factory.CreateSessionFromFile(Path("half.uls"));
    EXPECT_EQ(h->ConvertTypeOptions()->DestType, "Table");
    EXPECT_NE(dynamic_cast<TNItemSourceSetOptions*>(h->SourceSetOptions()), nullptr);
}

TEST(SessionFileUtil, DetectSectionTakesTheFirstNameInFixedOrder) {
    QTemporaryDir dir;
    struct Case {
        const char* text;
        const char* section;
    };
    // Section names are tried in a fixed order, not file order: "[Convert]" comes first in the
    // file but "Export" is returned. Matching ignores case but returns the canonical spelling
    // ("[load]" gives "Load"), and a bracketed name counts even inside a value. "[Loader]" does
    // not count, and an empty file gives "".
    const Case cases[] = {
        {"[Convert]\na=1\n[Export]\n", "Export"},
        {"[UNLOAD]\n[load]\n", "Load"},
        {"[Import]\n", "Import"},
        {"x=[convert]\n", "Convert"},
        {"[Loader]\n[Other]\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath("f.ini");
        WriteText(path, QString::fromUtf8(c.text));
        EXPECT_EQ(DetectSection(path), QString::fromUtf8(c.section)) << c.text;
    }
    // A missing file gives an empty name rather than an error.
    EXPECT_EQ(DetectSection(dir.filePath("missing.uld")), "");
}

TEST(SessionFileUtil, WriteTargetsNameEveryTableAndFileASessionWritesInto) {
    QTemporaryDir dir;
    struct Case {
        const char* text;
        QStringList targets;
    };
    // File targets are prefixed "file:". mid(5) strips that prefix again when the path is put into
    // the session text.
    const QString sql = QStringLiteral("file:") + QDir(dir.path()).filePath("out.sql");
    // Table targets are upper-cased, and a schema prefix, double quotes and backquotes are
    // dropped. In the set case, entries flagged -1 map a to A (To Be Created takes the source
    // name) and b to X. Then c, whose entry is flagged 0, and the selected b also appear under
    // their own names. A SQL file target comes before the table, and text with no section gives no
    // targets.
    const Case cases[] = {
        {"[Load]\nConvertType=TableToTable\nDestTable=scott.\"Items\"\n", {"table:ITEMS"}},
        {"[Load]\nConvertType=QueryToTable\nTable=`orders`\n", {"table:ORDERS"}},
        // Created tables take the source name; selected tables without a map keep theirs.
        {"[Load]\nConvertType=TableSetToTableSet\nSelectedItems=a,b,c\n"
         "TableMaps=-1;a;To Be Created|-1;b;X|0;c;Y\n",
         {"table:A", "table:X", "table:B", "table:C"}},
        {"[Load]\nConvertType=TableToTable\nDestTable=T\nSaveToSqlFile=SQL\n", {sql, "table:T"}},
        {"no section\n", {}},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath("s.ula");
        // Replaces the "SQL" placeholder with the real output path before writing.
        WriteText(path, QString::fromUtf8(c.text).replace("SQL", sql.mid(5)));
        EXPECT_EQ(SessionWriteTargets(path), c.targets) << c.text;
    }
}

TEST_F(SessionFiles, SavingKeepsABackupAndForeignKeysAndSections) {
    // Holds a foreign section and an unknown key in Load, both of which must survive a save.
    WriteText(Path("s.uld"), "[SourceDB]\nServer=db1\n[Load]\nConvertType=TableToTable\nCustom=kept\n");
    const QString before = ReadText(Path("s.uld"));
    auto s = NewSession(QStringLiteral("TableToTable"));
    SourceTable(*s).Table.Table = QStringLiteral("first");
    s->SaveToFile(Path("s.uld"));
    // Before overwriting, the previous file content goes to "<name>.bak", so the first backup is
    // the hand-written text.
    EXPECT_EQ(ReadText(Path("s.uld.bak")), before);

    const QString firstSave = ReadText(Path("s.uld"));
    SourceTable(*s).Table.Table = QStringLiteral("second");
    s->SaveToFile(Path("s.uld"));
    // Each save replaces the backup with the content from just before that save.
    EXPECT_EQ(ReadText(Path("s.uld.bak")), firstSave);

    const TMyIniFile ini(Path("s.uld"));
    EXPECT_EQ(ini.ReadString("SourceDB", "Server"), "db1");
    EXPECT_EQ(ini.ReadString("Load", "Custom"), "kept");
    EXPECT_EQ(ini.ReadString("Load", "SourceTable"), "second");
    // Saving to a path that does not exist yet makes no backup.
    EXPECT_FALSE(QFile::exists(Path("new.uld.bak")));
    s->SaveToFile(Path("new.uld"));
    EXPECT_FALSE(QFile::exists(Path("new.uld.bak")));
}

TEST_F(SessionFiles, SaveAndLoadPutTheFileAtTheTopOfItsKindsRecentList) {
    auto t = NewSession(QStringLiteral("TableToTable"));
    t->SaveToFile(Path("a.uld"));
    t->SaveToFile(Path("b.uld"));
    // Loading a file also moves it to the top of its kind's list, so a.uld ends up ahead of b.uld.
    Factory.CreateSessionFromFile(Path("a.uld"));
    auto q = NewSession(QStringLiteral("QueryToTable"));
    q->SaveToFile(Path("c.ulq"));

    // Each kind's recent list lives under this key plus the subkey from its file setting.
    const QString key = QStringLiteral("Software\\Corvalen\\Pendrake\\");
    EXPECT_EQ(TRegistryMruList(key + "TableSessions").Items(), QStringList({Path("a.uld"), Path("b.uld")}));
    EXPECT_EQ(TRegistryMruList(key + "QuerySessions").Items(), QStringList({Path("c.ulq")}));
    EXPECT_EQ(t->RecentList()->KeyPath(), key + "TableSessions");

    // With room for 3, adding 1, 2, 3 and 4 drops 1 and leaves 4, 3, 2. Adding 2 again moves it to
    // the top and gives 2, 4, 3.
    TRegistryMruList small(key + "Small", 3);
    for (const char* f : {"1", "2", "3", "4", "2"}) {
        small.Add(QString::fromLatin1(f));
    }
    EXPECT_EQ(small.Items(), QStringList({"2", "4", "3"}));
}

TEST_F(SessionFiles, BlankUntilItHasADestinationOrAFile) {
    auto s = NewSession(QStringLiteral("TableToTable"));
    // A new session is blank, and it counts as modified because it has no file.
    EXPECT_TRUE(s->IsBlank());
    EXPECT_TRUE(TSessionSaver().IsModified(*s));
    // Saving gives the session a file name, so it is no longer blank.
    EXPECT_FALSE(TSessionSaver().AskSaveChanged(*s)); // blank: nothing to ask
    s->SaveToFile(Path("blank.uld"));
    EXPECT_FALSE(s->IsBlank());

    auto d = NewSession(QStringLiteral("TableToTable"));
    DestTable(*d).Table.Table = QStringLiteral("T");
    EXPECT_FALSE(d->IsBlank());
    QString asked;
    TSessionSaver saver;
    // Replaces the confirmation prompt with a lambda that records the question and answers yes.
    saver.SetConfirm([&](const QString& q) {
        asked = q;
        return true;
    });
    EXPECT_TRUE(saver.AskSaveChanged(*d));
    // The question lists source and destination on lines separated by CR LF.
    EXPECT_EQ(asked, QStringLiteral(
                         "Save changed session now?\r\nFrom : DB: test, Table: \r\nTo : DB: test, Table: T"));
}

TEST_F(SessionFiles, DumpWritesTheRecentFileAndLogsIt) {
    TMemoryLogAppender log;
    TLog::GetGlobalLogger()->AddAppender(&log);
    auto s = NewSession(QStringLiteral("TableSetToTable"));
    Choice(*s).Items.Items = {QStringLiteral("t1")};
    // Writes the session to recent.uls in the product folder and logs its content.
    DumpSession(*s);
    const QString dump = ProductFolder() + "/recent.uls";
    EXPECT_EQ(TMyIniFile(dump).ReadString("Load", "SelectedItems"), "t1");
    EXPECT_TRUE(log.GetText().contains("SelectedItems=t1"));
    // The dump does not become the session's file name and makes no backup.
    EXPECT_TRUE(s->FileName().isEmpty());
    EXPECT_FALSE(QFile::exists(dump + ".bak"));

    // A folder in the dump's place: logged, not raised.
    QFile::remove(dump);
    // A directory at the dump path makes the write fail.
    QDir().mkpath(dump);
    log.Clear();
    EXPECT_NO_THROW(DumpSession(*s));
    // The failure is logged with the path in quotes, followed by the cause.
    EXPECT_TRUE(log.GetText().contains("Cannot create template session file \"" + dump + "\": "))
        << log.GetText().toStdString();
    // The appender is a local object, so it is removed before it goes out of scope.
    TLog::GetGlobalLogger()->RemoveAppender(&log);
}
