// The many-to-many item map: table pairs and column maps in session files (also older ones), which
// items run, and how one item configures both sides.

#include "SessionTestFactory.h"

#include "core/UException.h"
#include "core/UMyIniFile.h"
#include "session/UNItemDestSetOptions.h"
#include "session/UNItemSourceSetOptions.h"
#include "session/UNToNItemMapOptions.h"
#include "session/UTableItemMapDestColumnOptions.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Writes text to m.ini in dir, replacing any earlier content, and returns its path; every call
// reuses the same file name. If the file cannot be opened, EXPECT_TRUE records the failure but the
// path is still returned.
QString WriteFile(const QTemporaryDir& dir, const QByteArray& text) {
    const QString name = dir.filePath(QStringLiteral("m.ini"));
    QFile file(name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    return name;
}
} // namespace

// Items are {included, source, dest}. The saved TableMaps marks included pairs -1 and excluded
// pairs 0, joined by '|'. Loading keeps only the included pairs, so b drops out and "c d" becomes
// item 1. Index 2 is then out of range and raises an Exception that names the call.
TEST(NToNItemMap, RoundTripsPairsAndColumnMapsAndCountsIncludedItems) {
    QTemporaryDir dir;
    TNToNItemMapOptions saved;
    saved.Items = {{true, "a", "A"}, {false, "b", "B"}, {true, "c d", "To Be Created"}};
    // Each column-map entry is flag;source column;dest column;date format;0, with -1 marking a
    // used column, and the map is kept under the source name.
    saved.DestColumnOptions()->FieldsMaps.SetValues("a", "-1;id;ID;;0|0;x;X;;0");
    const QString file = WriteFile(dir, "");
    saved.SaveToFile(file, "Map");
    EXPECT_EQ(TMyIniFile(file).ReadString("Map", "TableMaps"), "-1;a;A|0;b;B|-1;c d;To Be Created");

    TNToNItemMapOptions loaded;
    loaded.LoadFromFile(file, "Map");
    EXPECT_EQ(loaded.Items.size(), 2);
    EXPECT_EQ(loaded.GetItemCount(), 2);
    EXPECT_EQ(loaded.GetItemName(1), "c d");
    EXPECT_EQ(loaded.DestColumnOptions()->FieldsMaps.Values("a"), "-1;id;ID;;0|0;x;X;;0");
    saved.Items.removeAt(1);
    EXPECT_TRUE(loaded.SameAs(saved));

    try {
        loaded.GetOriginIndex(2);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TNToNItemMapOptions.GetOriginIndex(2)");
    }
}

// Older keys still load: SelectedTables as a quoted comma list and Tables as a plain one. A
// TableMaps entry with '#' separators is read instead of Tables and keeps only its included pair.
TEST(NToNItemMap, OlderFilesGiveTheChosenTablesWithoutDestinations) {
    QTemporaryDir dir;
    const struct {
        const char* text;
        QStringList sources;
    } cases[] = {
        {"SelectedTables=t1,\"t 2\"", {"t1", "t 2"}},
        {"Tables=x", {"x"}},
        {"Tables=x\nTableMaps=-1#m#M|0#n#N", {"m"}},
    };
    for (const auto& c : cases) {
        TNToNItemMapOptions o;
        o.LoadFromFile(WriteFile(dir, QByteArray("[Map]\n") + c.text + "\n"), "Map");
        QStringList sources;
        for (const TItemMapItem& item : o.Items) {
            sources.append(item.SourceName);
        }
        EXPECT_EQ(sources, c.sources) << c.text;
    }
}

// Item 0's destination "To Be Created" is replaced by its source name, and the table becomes that
// name with '/' turned into '_'. No stored column map means no columns are selected. Item 1 uses
// its stored map: the entries flagged -1 select source columns 0 and 2 (id and day), written as ID
// and DAY, with date format yyyy for DAY, in the HR schema set on the destination container.
TEST(NToNItemMap, ConfigItemPointsBothSidesAtThePairAndAppliesTheStoredMap) {
    TTestSessionObjectFactory factory;
    TNItemSourceSetOptions sourceSet(factory, "Table", "SetTypeNToN");
    TNItemDestSetOptions destSet(factory, "Table");
    auto& choice = dynamic_cast<TTestSchemaChoiceOptions&>(*sourceSet.ChoiceOptions());
    choice.Schema = "shop";
    choice.Items.Items = {"orders", "dir/items"};
    dynamic_cast<TTestSchemaContainOptions&>(*destSet.ContainOptions()).Schema.Schema = "HR";

    TNToNItemMapOptions map;
    map.SetSets(&sourceSet, &destSet);
    map.Items = {{true, "dir/items", "To Be Created"}, {true, "orders", "ORD"}};
    map.DestColumnOptions()->FieldsMaps.SetValues("orders", "-1;id;ID;;0|0;note;NOTE;;0|-1;day;DAY;yyyy;0");

    map.ConfigItem(0);
    auto& dest = dynamic_cast<TTestTableDestOptions&>(*destSet.DestOptions());
    EXPECT_EQ(map.Items.at(0).DestName, "dir/items");
    EXPECT_EQ(dest.Table.Table, "dir_items");
    EXPECT_TRUE(sourceSet.SourceOptions()->SelectedIndexes.isEmpty());

    map.ConfigItem(1);
    const TSourceOptions& source = *sourceSet.SourceOptions();
    EXPECT_EQ(dest.Schema.Schema, "HR");
    EXPECT_EQ(dest.Table.Table, "ORD");
    EXPECT_EQ(source.SourceTableName, "orders");
    EXPECT_EQ(source.SelectedIndexes, (QList<int>{0, 2}));
    EXPECT_EQ(source.SelectedNames, (QStringList{"id", "day"}));
    EXPECT_EQ(dest.FieldNames(), (QStringList{"ID", "DAY"}));
    EXPECT_EQ(dest.DateFormat("DAY"), "yyyy");
}
