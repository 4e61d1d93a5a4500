// Source, destination and set options of table and query sessions: what they write, what they read
// back (also from older files), and how a set points its options at one item.

#include "core/UException.h"
#include "core/UMyIniFile.h"
#include "model/UTableStruct.h"
#include "session/UConvertMiscOptions.h"
#include "session/UConvertRowsSelectOptions.h"
#include "session/UDestBatchDBOptions.h"
#include "session/UQuerySourceOptions.h"
#include "session/USchemaChoiceOptions.h"
#include "session/USchemaContainOptions.h"
#include "session/UTableDestOptions.h"
#include "session/UTableSourceOptions.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include <gtest/gtest.h>

namespace {
class SessionOptions : public ::testing::Test {
protected:
    // Replaces the whole session file with raw text (Truncate), so one test can write several
    // differently shaped files in turn at the same path.
    QString FileWith(const QByteArray& text) {
        QFile file(FileName);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        return FileName;
    }
    // Opens a new TMyIniFile on every call, so it reads what SaveToFile actually put on disk
    // rather than anything the options object still holds.
    QString Read(const QString& section, const QString& key) {
        return TMyIniFile(FileName).ReadString(section, key);
    }

    QTemporaryDir Dir;
    // FileName is built from Dir, so Dir has to be declared first: members start up in declaration
    // order, and each test gets a fresh temporary directory holding s.ini.
    QString FileName = Dir.filePath(QStringLiteral("s.ini"));
};
} // namespace

// The Columns key stores each selected index plus one, joined by '|': indexes {0, 2} are written
// as "1|3". Loading these keys gives back an object that SameAs reports as equal.
TEST_F(SessionOptions, TableSourceRoundTripsAndReadsOlderKeys) {
    TTableSourceOptions saved;
    saved.SetItem(QStringLiteral("shop"), QStringLiteral("orders"));
    saved.Schema.ShowViews = true;
    saved.MapColumns = true;
    saved.SelectedIndexes = {0, 2};
    saved.SelectedNames = {QStringLiteral("id"), QStringLiteral("total")};
    saved.SaveToFile(FileName, QStringLiteral("Source"));
    EXPECT_EQ(Read("Source", "SourceSchema"), "shop");
    EXPECT_EQ(Read("Source", "SourceTable"), "orders");
    EXPECT_EQ(Read("Source", "Columns"), "1|3");

    TTableSourceOptions loaded;
    loaded.LoadFromFile(FileName, QStringLiteral("Source"));
    EXPECT_TRUE(loaded.SameAs(saved));
    EXPECT_EQ(loaded.SourceTableName, "orders");
    EXPECT_EQ(loaded.GetShortName(), "orders");
    // With one name removed, SameAs reports a difference, so SameAs compares SelectedNames too.
    loaded.SelectedNames.removeLast();
    EXPECT_FALSE(loaded.SameAs(saved));

    // An older file names the keys Schema and Table instead of SourceSchema and SourceTable. It
    // has no column keys, so SelectedNames stays empty.
    FileWith("[Source]\nSchema=old\nTable=t1\n");
    TTableSourceOptions legacy;
    legacy.LoadFromFile(FileName, QStringLiteral("Source"));
    EXPECT_EQ(legacy.Schema.Schema, "old");
    EXPECT_EQ(legacy.Table.Table, "t1");
    EXPECT_TRUE(legacy.SelectedNames.isEmpty());
}

// The section name matches in any letter case. SelectedColumnNames ('|'-separated) is preferred
// over SelectedFields, and SelectedFields over UnloadFields. Quotes are stripped and spaces after
// commas trimmed: "\"a\", b" gives a and b, while "\"y z\"" keeps its inner space. In a section
// named Source, SelectedFields is ignored.
TEST_F(SessionOptions, UnloadSectionTakesOlderFieldListsOnlyWithoutSelectedNames) {
    const struct {
        const char* section;
        const char* text;
        QStringList names;
    } cases[] = {
        {"Unload", "SelectedFields=\"a\", b\nUnloadFields=x", {"a", "b"}},
        {"unload", "UnloadFields=x,\"y z\"", {"x", "y z"}},
        {"UNLOAD", "SelectedColumnNames=k|l\nSelectedFields=a", {"k", "l"}},
        {"Source", "SelectedFields=a,b", {}},
    };
    for (const auto& c : cases) {
        // Each case gets a file with one section holding SourceTable=t and the case's own keys.
        // The section is then loaded under that same name.
        FileWith(QByteArray("[") + c.section + "]\nSourceTable=t\n" + c.text + "\n");
        TTableSourceOptions o;
        o.LoadFromFile(FileName, QString::fromLatin1(c.section));
        EXPECT_EQ(o.SelectedNames, c.names) << c.section << " " << c.text;
    }
}

// CR LF in the Sql is written as {<br>}, which keeps the value on one ini line, and loading turns
// it back into CR LF. ReaderSql drops the trailing ';'. A query source reports "Data" as its table
// name.
TEST_F(SessionOptions, QuerySourceKeepsLineBreaksOnOneLineAndCutsItsDescription) {
    TQuerySourceOptions saved;
    saved.Query.Sql = QStringLiteral("select a,\r\n b\r\nfrom t;");
    saved.SaveToFile(FileName, QStringLiteral("Source"));
    EXPECT_EQ(Read("Source", "Sql"), "select a,{<br>} b{<br>}from t;");
    TQuerySourceOptions loaded;
    loaded.LoadFromFile(FileName, QStringLiteral("Source"));
    EXPECT_EQ(loaded.Query.Sql, saved.Query.Sql);
    EXPECT_TRUE(loaded.SameAs(saved));
    EXPECT_EQ(loaded.ReaderSql(), "select a,\r\n b\r\nfrom t");
    EXPECT_EQ(loaded.SourceTableName, "Data");

    // The description returns the Sql whole up to 84 characters. At 85 characters it becomes the
    // first 80 followed by " ...".
    TQuerySourceOptions q;
    q.Query.Sql = QString(84, QLatin1Char('x'));
    EXPECT_EQ(q.GetFullDescription(), q.Query.Sql);
    q.Query.Sql = QString(85, QLatin1Char('x'));
    EXPECT_EQ(q.GetFullDescription(), QString(80, QLatin1Char('x')) + " ...");
}

// ColumnIndexes looks up each selected name in AllColumnNames: {a, c} gives {0, 2} and {c, a}
// gives {2, 0}. When every column is selected in source order, either by name or by indexes 0..2,
// the result is empty.
TEST_F(SessionOptions, QuerySourceSelectsColumnsByNameUnlessAllAreInSourceOrder) {
    TQuerySourceOptions q;
    q.AllColumnNames = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    q.SelectedIndexes = {0, 2};
    q.SelectedNames = {QStringLiteral("a"), QStringLiteral("c")};
    EXPECT_EQ(q.ColumnIndexes(), (QList<int>{0, 2}));
    q.SelectedNames = {QStringLiteral("c"), QStringLiteral("a")};
    EXPECT_EQ(q.ColumnIndexes(), (QList<int>{2, 0}));
    q.SelectedNames = q.AllColumnNames;
    EXPECT_TRUE(q.ColumnIndexes().isEmpty());
    q.SelectedNames.clear();
    q.SelectedIndexes = {0, 1, 2};
    EXPECT_TRUE(q.ColumnIndexes().isEmpty());
}

// Each DestFields entry is name;second part;date format;null-if, and entries are joined by '|'.
// Both AddField calls give an empty second part. LoadType "Upsert" is written as the number 3.
TEST_F(SessionOptions, TableDestRoundTripsWithItsFieldMap) {
    TTableDestOptions saved;
    saved.Schema.Schema = QStringLiteral("HR");
    saved.Table.Table = QStringLiteral("EMP");
    saved.Table.LoadType = QStringLiteral("Upsert");
    saved.Table.UpdateKey = QStringLiteral("ID");
    saved.AddField(QStringLiteral("ID"), QString(), QString(), false);
    saved.AddField(QStringLiteral("HIRED"), QStringLiteral("yyyy-mm-dd"), QStringLiteral("0000-00-00"),
                   false);
    saved.SaveToFile(FileName, QStringLiteral("Dest"));
    EXPECT_EQ(Read("Dest", "DestFields"), "ID;;;|HIRED;;yyyy-mm-dd;0000-00-00");
    EXPECT_EQ(Read("Dest", "LoadType"), "3");

    TTableDestOptions loaded;
    loaded.LoadFromFile(FileName, QStringLiteral("Dest"));
    EXPECT_TRUE(loaded.SameAs(saved));
    // No database connection is set, so the DB part of the description is empty. The table part is
    // schema.table.
    EXPECT_EQ(loaded.GetFullDescription(), "DB: , Table: HR.EMP");
    loaded.Table.UpdateKey = QStringLiteral("X");
    // Changing UpdateKey alone breaks SameAs, so SameAs compares the key as well.
    EXPECT_FALSE(loaded.SameAs(saved));

    // A cleared LoadType is written as "1".
    TTableDestOptions empty;
    empty.Table.LoadType.clear();
    empty.SaveToFile(FileName, QStringLiteral("E"));
    EXPECT_EQ(Read("E", "LoadType"), "1");
}

// In every case, fields are split on '|', and each field's parts may be separated by ';', ',', '#'
// or '*'. Fields is the older key name. A three-part field ends with its null-if value, as in
// "A;NUMBER;N" giving null-if N and no date format. A four-part field has a date format third, as
// in "A,DATE,dd.mm,-" giving dd.mm and "-". Every case loads with LoadType Append.
TEST_F(SessionOptions, DestFieldsReadsEverySeparatorAndOlderKeys) {
    const struct {
        const char* text;
        QStringList names;
        const char* dateFormat; // of the last field
        const char* nullIf;     // of the last field
    } cases[] = {
        {"DestFields=A;NUMBER;N", {"A"}, "", "N"},
        {"DestFields=A;DATE;yyyy;N|B;VARCHAR2;;", {"A", "B"}, "", ""},
        {"DestFields=A,DATE,dd.mm,-", {"A"}, "dd.mm", "-"},
        {"DestFields=A#X#nil", {"A"}, "", "nil"},
        {"Fields=A*X*fmt*nil", {"A"}, "fmt", "nil"},
        {"", {}, "", ""},
    };
    for (const auto& c : cases) {
        FileWith(QByteArray("[D]\nDestTable=T\n") + c.text + "\n");
        TTableDestOptions o;
        o.LoadFromFile(FileName, QStringLiteral("D"));
        EXPECT_EQ(o.FieldNames(), c.names) << c.text;
        // The empty case has no fields, so the lookups use an empty name and expect empty results.
        const QString last = c.names.isEmpty() ? QString() : c.names.last();
        EXPECT_EQ(o.DateFormat(last), c.dateFormat) << c.text;
        EXPECT_EQ(o.NullIf(last), c.nullIf) << c.text;
        EXPECT_EQ(o.Table.LoadType, "Append") << c.text;
    }

    // Here "A;B" has two parts and "C" has one, which matches neither the three-part nor the
    // four-part form. The load raises an Exception with this message.
    FileWith("[D]\nDestFields=A;B|C\n");
    TTableDestOptions bad;
    try {
        bad.LoadFromFile(FileName, QStringLiteral("D"));
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TTableDestOptions.LoadFromFile, Parse Fields Error.");
    }
}

// Both sets are written into one file under different sections, S and D. Each then loads back
// equal to what was saved.
TEST_F(SessionOptions, SchemaSetsRoundTripAndConfigureOneItem) {
    TSchemaChoiceOptions choice;
    choice.Schema.Schema = QStringLiteral("shop");
    choice.Items.Items = {QStringLiteral("a"), QStringLiteral("b c")};
    TSchemaContainOptions contain;
    contain.Schema.Schema = QStringLiteral("HR");
    contain.Batch.LoadType = QStringLiteral("Struct Only");
    choice.SaveToFile(FileName, QStringLiteral("S"));
    contain.SaveToFile(FileName, QStringLiteral("D"));

    TSchemaChoiceOptions choiceLoaded;
    choiceLoaded.LoadFromFile(FileName, QStringLiteral("S"));
    EXPECT_TRUE(choiceLoaded.SameAs(choice));
    TSchemaContainOptions containLoaded;
    containLoaded.LoadFromFile(FileName, QStringLiteral("D"));
    EXPECT_TRUE(containLoaded.SameAs(contain));

    TTableSourceOptions source;
    // Item 1 is "b c". The source takes the set's schema and that item as its table, spaces
    // included.
    choiceLoaded.ConfigSourceOptions(source, 1);
    EXPECT_EQ(source.Schema.Schema, "shop");
    EXPECT_EQ(source.Table.Table, "b c");
    EXPECT_EQ(choiceLoaded.GetSetDescription(), "shop");

    TTableDestOptions dest;
    dest.AddField(QStringLiteral("OLD"), QString(), QString(), false);
    // ConfigItem fills dest from the set. It turns both '/' and the backslash in the item into
    // '_', so "dir/sub\t" becomes table dir_sub_t. It also drops the field OLD added earlier,
    // leaving dest with no fields and HasData false.
    containLoaded.ConfigItem(dest, QStringLiteral("dir/sub\\t"));
    EXPECT_EQ(dest.Schema.Schema, "HR");
    EXPECT_EQ(dest.Table.Table, "dir_sub_t");
    EXPECT_TRUE(dest.FieldNames().isEmpty());
    EXPECT_FALSE(dest.HasData());
}

// The set's script file and encoding are copied into each configured item. When it was never
// turned off, SqlFileStopOnError arrives true.
TEST_F(SessionOptions, SchemaSetScriptFileReachesEveryItemAndIsStoredOnlyWhenSet) {
    TSchemaContainOptions contain;
    contain.Batch.SqlFile = QStringLiteral("/tmp/all_#yyyy#.sql");
    contain.Batch.SqlFileEncoding = QStringLiteral("UTF-8");
    contain.SaveToFile(FileName, QStringLiteral("D"));
    TSchemaContainOptions loaded;
    loaded.LoadFromFile(FileName, QStringLiteral("D"));
    EXPECT_TRUE(loaded.SameAs(contain));
    TTableDestOptions dest;
    loaded.ConfigItem(dest, QStringLiteral("t"));
    EXPECT_EQ(dest.Table.SqlFile, "/tmp/all_#yyyy#.sql");
    EXPECT_EQ(dest.Table.SqlFileEncoding, "UTF-8");
    EXPECT_TRUE(dest.Table.SqlFileStopOnError);

    // A script that goes on after a failed statement says so; stopping is the default, not stored.
    contain.Batch.SqlFileStopOnError = false;
    contain.SaveToFile(FileName, QStringLiteral("D"));
    // loaded still holds what was read before, so this shows SameAs also compares
    // SqlFileStopOnError.
    EXPECT_FALSE(loaded.SameAs(contain));
    loaded.LoadFromFile(FileName, QStringLiteral("D"));
    EXPECT_TRUE(loaded.SameAs(contain));
    loaded.ConfigItem(dest, QStringLiteral("t"));
    EXPECT_FALSE(dest.Table.SqlFileStopOnError);
    // Stopping is restored before SqlFile is cleared, so the next file is written with the default
    // only.
    contain.Batch.SqlFileStopOnError = true;

    // A session that writes into the database keeps its file as before: no keys for the script.
    contain.Batch.SqlFile.clear();
    contain.SaveToFile(FileName, QStringLiteral("D"));
    QFile file(FileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_FALSE(text.contains("SaveToSqlFile")) << text.toStdString();
    EXPECT_FALSE(text.contains("SqlToSqlEncoding")) << text.toStdString();
    EXPECT_FALSE(text.contains("SqlFileStopOnError")) << text.toStdString();
    loaded.LoadFromFile(FileName, QStringLiteral("D"));
    EXPECT_TRUE(loaded.Batch.SqlFile.isEmpty());
    // loaded had SqlFileStopOnError false from the previous load. It is true again because
    // LoadFromFile sets a missing key back to its default instead of keeping the earlier value.
    EXPECT_TRUE(loaded.Batch.SqlFileStopOnError);
}

// The structure's field names and the sample rows follow the selection. The kind texts
// ("ftInteger" and the others) are mapped to field type values by name.
TEST_F(SessionOptions, SourceStructureAndSampleFollowTheColumnsTheReaderDelivers) {
    TQuerySourceOptions source;
    source.AllColumnNames = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    source.AllColumnKinds = {QStringLiteral("ftInteger"), QStringLiteral("ftString"),
                             QStringLiteral("ftDateTime")};
    source.PreviewRows = {{"1", "x", "2020-01-31"}, {"2", "y", "2021-02-28"}};
    struct Case {
        QList<int> indexes;
        QStringList names;
        QStringList fields;
    };
    const Case cases[] = {
        {{2, 0}, {"c", "a"}, {"c", "a"}},
        // names of an older file that no longer exist: the indexes decide
        {{2, 0}, {"gone", "a"}, {"c", "a"}},
        {{0, 1, 2}, {}, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        source.SelectedIndexes = c.indexes;
        source.SelectedNames = c.names;
        const TTableStruct* table = source.GetTableStruct();
        EXPECT_EQ(table->FieldNames.Items(), c.fields);
        EXPECT_EQ(table->FieldTypes.Type(QStringLiteral("c")), ftDateTime);
        EXPECT_EQ(table->FieldTypes.Type(QStringLiteral("a")), ftInteger);
        const QList<QStringList> sample = source.SelectedPreviewRows();
        ASSERT_EQ(sample.size(), 2);
        // With indexes {2, 0}, the sample's first value is column c of the row, "2021-02-28". With
        // all columns in order, it is column a, "2".
        EXPECT_EQ(sample.at(1).first(), c.fields.first() == "c" ? "2021-02-28" : "2");
    }
}

// What a value reads as, or the error it raises ("!" + message).
template <typename T, typename Get> static QString Outcome(const QString& fileName, Get get) {
    // Each call loads section L into a newly built T, so every case starts from defaults. A load
    // error becomes "!" plus its message, which lets values and errors be compared as plain
    // strings.
    try {
        T o;
        o.LoadFromFile(fileName, QStringLiteral("L"));
        return get(o);
    } catch (const Exception& e) {
        return QStringLiteral("!") + e.Message();
    }
}

TEST_F(SessionOptions, NumbersAndChoicesAreReadStrictlyAndMissingKeysTakeTheirDefaults) {
    const auto loadType = [](const TTableDestOptions& o) {
        return o.Table.LoadType + '/' + o.Table.UpdateKey;
    };
    const auto rows = [](const TConvertRowsSelectOptions& o) {
        return QStringLiteral("%1 %2 %3").arg(o.LoadRowsType).arg(o.LoadRows).arg(o.SkipRows);
    };
    const auto errors = [](const TConvertMiscOptions& o) { return QString::number(o.ErrorsToAllow); };
    const auto batch = [](const TDestBatchDBOptions& o) { return o.LoadType; };
    // Every validation error starts with the file path in quotes and the section in brackets.
    const QString bad = "!Session file \"" + FileName + "\" [L]: ";
    // The key and its raw value come first in each error, followed by one of these fixed
    // explanations.
    const QString loadTypes = " is not valid; expected 0 (Append), 1 (Replace), 2 (Update) or 3 (Upsert).";
    const struct {
        const char* text;
        std::function<QString(const QString&)> read;
        QString expected;
    } cases[] = {
        {"", [&](const QString& f) { return Outcome<TTableDestOptions>(f, loadType); }, "Append/"},
        {"LoadType=", [&](const QString& f) { return Outcome<TTableDestOptions>(f, loadType); }, "Append/"},
        {"LoadType= 1 ", [&](const QString& f) { return Outcome<TTableDestOptions>(f, loadType); },
         "Replace/"},
        {"LoadType=upsert\nUpdateKey= ID ",
         [&](const QString& f) { return Outcome<TTableDestOptions>(f, loadType); }, "Upsert/ID"},
        {"LoadType=4", [&](const QString& f) { return Outcome<TTableDestOptions>(f, loadType); },
         bad + "LoadType=4" + loadTypes},
        {"LoadType=0x1", [&](const QString& f) { return Outcome<TTableDestOptions>(f, loadType); },
         bad + "LoadType=0x1" + loadTypes},
        {"LoadType=2", [&](const QString& f) { return Outcome<TTableDestOptions>(f, loadType); },
         bad +
             "UpdateKey= is not valid; expected the name of the destination key field, which LoadType Update "
             "needs."},
        {"", [&](const QString& f) { return Outcome<TConvertRowsSelectOptions>(f, rows); }, " 0 0"},
        {"LoadRowsType=part\nLoadRows=3\nSkipRows=2",
         [&](const QString& f) { return Outcome<TConvertRowsSelectOptions>(f, rows); }, "part 3 2"},
        {"LoadRowsType=All\nLoadRows=0",
         [&](const QString& f) { return Outcome<TConvertRowsSelectOptions>(f, rows); }, "All 0 0"},
        {"LoadRowsType=Part\nLoadRows=0",
         [&](const QString& f) { return Outcome<TConvertRowsSelectOptions>(f, rows); },
         bad + "LoadRows=0 is not valid; expected a whole number of at least 1."},
        {"SkipRows=2147483648", [&](const QString& f) { return Outcome<TConvertRowsSelectOptions>(f, rows); },
         bad + "SkipRows=2147483648 is not valid; expected a whole number of at least 0."},
        {"SkipRows=1.5", [&](const QString& f) { return Outcome<TConvertRowsSelectOptions>(f, rows); },
         bad + "SkipRows=1.5 is not valid; expected a whole number of at least 0."},
        {"", [&](const QString& f) { return Outcome<TConvertMiscOptions>(f, errors); }, "50"},
        {"ErrorsToAllow=0", [&](const QString& f) { return Outcome<TConvertMiscOptions>(f, errors); }, "0"},
        {"ErrorsToAllow=-5", [&](const QString& f) { return Outcome<TConvertMiscOptions>(f, errors); },
         bad + "ErrorsToAllow=-5 is not valid; expected a whole number of at least 0."},
        {"LoadType=struct only", [&](const QString& f) { return Outcome<TDestBatchDBOptions>(f, batch); },
         "Struct Only"},
        {"LoadType=2", [&](const QString& f) { return Outcome<TDestBatchDBOptions>(f, batch); },
         bad + "LoadType=2 is not valid; expected Replace, Append or Struct Only (or 0, 1)."},
    };
    // The cases show that a missing or empty LoadType means Append. " 1 " is trimmed to Replace,
    // and "upsert" matches in any case with UpdateKey trimmed. 4 and 0x1 are rejected, and 2
    // (Update) is rejected without an UpdateKey. LoadRowsType keeps the spelling written ("part").
    // LoadRows=0 passes with All but fails with Part. SkipRows of 2147483648, one past the int
    // maximum, and 1.5 both fail. ErrorsToAllow defaults to 50 and must be at least 0. A batch
    // LoadType accepts names in any case, but only the numbers 0 and 1.
    for (const auto& c : cases) {
        FileWith(QByteArray("[L]\n") + c.text + "\n");
        EXPECT_EQ(c.read(FileName), c.expected) << c.text;
    }
}

// An exact match is tried first: "BIG" is index 2 even though "Big" exists. Otherwise a
// case-insensitive match counts only when it is the only one, so "SMALL" gives 0, while "big"
// matches both Big and BIG and gives -1.
TEST(SourceSetChoice, ANameMatchesExactlyElseByLetterCaseOnlyWhenUnique) {
    TSchemaChoiceOptions choice;
    choice.Items.Items = {QStringLiteral("small"), QStringLiteral("Big"), QStringLiteral("BIG"),
                          QStringLiteral("other")};
    EXPECT_EQ(choice.IndexOfItem(QStringLiteral("small")), 0);
    EXPECT_EQ(choice.IndexOfItem(QStringLiteral("SMALL")), 0);
    EXPECT_EQ(choice.IndexOfItem(QStringLiteral("BIG")), 2);
    EXPECT_EQ(choice.IndexOfItem(QStringLiteral("big")), -1); // two tables differ only in case
    EXPECT_EQ(choice.IndexOfItem(QStringLiteral("missing")), -1);
}

TEST(SourceColumns, SelectedNamesTakeTheSourceSpellingOrStopNamingTheColumn) {
    TQuerySourceOptions q;
    q.Query.Sql = QStringLiteral("select 1");
    q.AllColumnNames = {QStringLiteral("Id"), QStringLiteral("name"), QStringLiteral("NAME")};
    q.SelectedNames = {QStringLiteral("ID"), QStringLiteral("NAME")};
    // Each selected name takes the column's own spelling. "ID" matches only "Id" by case, so it
    // becomes "Id". "NAME" matches exactly, so it stays "NAME" even though "name" also exists.
    q.ResolveSelectedNames();
    EXPECT_EQ(q.SelectedNames, (QStringList{"Id", "NAME"}));
    q.SelectedNames = {QStringLiteral("Name")};
    try {
        // "Name" matches both name and NAME by case only and has no exact match. The error names
        // the Sql and lists every column.
        q.ResolveSelectedNames();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  "The column \"Name\" chosen in the session is not a column of select 1; its columns "
                  "are: Id, name, NAME");
    }
}
