// The session model: convert types and shapes, the row window check, per-item configuration and the
// descriptions the executor and the pages show.

#include "SessionTestFactory.h"

#include "core/UException.h"
#include "session/UConvertItem.h"
#include "session/UConvertRowsSelectOptions.h"
#include "session/UConvertSession.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestSetOptions.h"
#include "session/UNItemDestSetOptions.h"
#include "session/UNItemSourceSetOptions.h"
#include "session/USourceSetOptions.h"

#include <gtest/gtest.h>

// The type is split at its first "To". "TableSetToTableSet" gives TableSet on both sides and the
// many-to-many shape. A single table into a table set is an invalid shape. A type with no "To"
// leaves both sides empty yet counts as one-to-one.
TEST(ConvertTypeOptions, SplitsAtTheFirstToAndDerivesTheShape) {
    const struct {
        const char* type;
        const char* source;
        const char* dest;
        TConvertShape shape;
    } cases[] = {
        {"TableToTable", "Table", "Table", TConvertShape::OneToOne},
        {"QueryToTable", "Query", "Table", TConvertShape::OneToOne},
        {"TableSetToTable", "TableSet", "Table", TConvertShape::ManyToOne},
        {"TableSetToTableSet", "TableSet", "TableSet", TConvertShape::ManyToMany},
        {"TableToTableSet", "Table", "TableSet", TConvertShape::Invalid},
        {"Table", "", "", TConvertShape::OneToOne},
    };
    for (const auto& c : cases) {
        const TConvertTypeOptions o{QString::fromLatin1(c.type)};
        EXPECT_EQ(o.SourceType, c.source) << c.type;
        EXPECT_EQ(o.DestType, c.dest) << c.type;
        EXPECT_EQ(o.Shape(), c.shape) << c.type;
    }
    EXPECT_EQ(TConvertTypeOptions::ItemTypeOf("TableSet"), "Table");
    EXPECT_EQ(TConvertTypeOptions::ItemTypeOf("Query"), "Query");

    // Built from the type plus separate values: the copy takes its source type from
    // "TableSetToTable", the dest type "Other" and the store type "S". A copy equals its own copy,
    // but the test expects it to differ from the object it was copied from.
    const TConvertTypeOptions partial(QStringLiteral("TableSetToTable"), QString(), QStringLiteral("Other"),
                                      QStringLiteral("S"));
    const auto copy = partial.Copy();
    EXPECT_EQ(copy->SourceType, "TableSet");
    EXPECT_EQ(copy->DestType, "Other");
    EXPECT_EQ(copy->SourceStoreType, "S");
    EXPECT_TRUE(copy->SameAs(*copy->Copy()));
    EXPECT_FALSE(copy->SameAs(partial));
}

// Only the "part" mode, in any letter case, checks the window, and it fails when skip >= count.
// Skip 5 therefore fails against 3 or 5 rows but passes against 6. A count of -1 (unknown) or 0
// skips the check, as do "All" and an empty mode.
TEST(ConvertRowsSelectOptions, OnlyPartModeChecksTheWindowAgainstTheSource) {
    const struct {
        const char* mode;
        int skip;
        int count;
        const char* error;
    } cases[] = {
        {"Part", 5, 3, "Error: Skip rows (5) >= Total rows (3)"},
        {"PART", 5, 5, "Error: Skip rows (5) >= Total rows (5)"},
        {"part", 5, 6, ""},
        {"Part", 5, -1, ""}, // unknown count
        {"Part", 5, 0, ""},
        {"All", 5, 3, ""},
        {"", 5, 3, ""},
    };
    for (const auto& c : cases) {
        TConvertRowsSelectOptions o;
        o.LoadRowsType = QString::fromLatin1(c.mode);
        o.SkipRows = c.skip;
        QString message;
        try {
            o.CheckRecordCount(c.count);
        } catch (const Exception& e) {
            message = e.Message();
        }
        EXPECT_EQ(message, c.error) << c.mode << " " << c.count;
    }
}

namespace {
class SessionModel : public ::testing::Test {
protected:
    TTestSessionObjectFactory Factory;
};
} // namespace

// Configuring each of the three items marks the destination many-to-one and flags only the first
// and last items. It also hands the convert item the set's own source and destination options. The
// source description follows the item configured last: "c" after the loop, and "a" (trimmed from "
// a ") after item 0.
TEST_F(SessionModel, ManyToOneMarksFirstAndLastItemAndEveryItemIsMulti) {
    auto s = Factory.CreateSession(TConvertTypeOptions(QStringLiteral("TableSetToTable")));
    auto& choice = dynamic_cast<TTestSchemaChoiceOptions&>(
        *dynamic_cast<TNItemSourceSetOptions&>(*s->SourceSetOptions()).ChoiceOptions());
    choice.Schema = QStringLiteral("shop");
    choice.Items.Items = {QStringLiteral(" a "), QStringLiteral("b"), QStringLiteral("c")};
    auto& dest = dynamic_cast<TTestTableDestOptions&>(*s->DestSetOptions()->DestOptions());
    dest.Table.Table = QStringLiteral("ALL_ROWS");
    ASSERT_EQ(s->GetItemCount(), 3);
    const struct {
        bool first;
        bool last;
    } flags[] = {{true, false}, {false, false}, {false, true}};
    for (int i = 0; i < 3; ++i) {
        s->ConfigItem(i);
        EXPECT_TRUE(dest.ManyToOne);
        EXPECT_EQ(dest.FirstItem, flags[i].first) << i;
        EXPECT_EQ(dest.LastItem, flags[i].last) << i;
        EXPECT_TRUE(s->ConvertItem()->IsMultiItem());
        EXPECT_EQ(s->ConvertItem()->SourceOptions(), s->SourceSetOptions()->SourceOptions());
        EXPECT_EQ(s->ConvertItem()->DestOptions(), &dest);
    }
    EXPECT_EQ(s->GetSourceItemDesc(), "c");
    s->ConfigItem(0);
    EXPECT_EQ(s->GetSourceItemDesc(), "a"); // trimmed
    EXPECT_EQ(s->GetDestItemDesc(), "ALL_ROWS");
    // The summary joins source and destination with CRLF; here the source part is the chosen
    // schema and the destination part its description.
    EXPECT_EQ(s->GetSummary(), "From : shop\r\nTo : DB: test, Table: ALL_ROWS");
    EXPECT_EQ(s->SourceSetOptions()->SourceOptions()->SetType, "SetTypeNTo1");
}

// A query session has one item that is never multi, and setting the load type to "Struct Only"
// makes CanConvertItem false. With no table set, the destination part of the summary is empty.
TEST_F(SessionModel, OneToOneIsNeverMultiAndStructOnlyHasNoData) {
    auto s = Factory.CreateSession(TConvertTypeOptions(QStringLiteral("QueryToTable")));
    dynamic_cast<TTestQuerySourceOptions&>(*s->SourceSetOptions()->SourceOptions()).Query.Sql =
        QStringLiteral("select 1");
    auto& dest = dynamic_cast<TTestTableDestOptions&>(*s->DestSetOptions()->DestOptions());
    ASSERT_EQ(s->GetItemCount(), 1);
    s->ConfigItem(0);
    EXPECT_FALSE(s->ConvertItem()->IsMultiItem());
    EXPECT_FALSE(dest.ManyToOne);
    EXPECT_TRUE(s->CanConvertItem());
    dest.Table.LoadType = QStringLiteral("Struct Only");
    EXPECT_FALSE(s->CanConvertItem());
    EXPECT_EQ(s->GetSummary(), "From : select 1\r\nTo : ");
    EXPECT_EQ(s->DefaultExt(), "ulq");
    EXPECT_EQ(s->SectionName(), "Load");
    EXPECT_EQ(s->FileFilter(), "Import From Query Session(*.ulq)|*.ulq");

    // CreateBlank keeps the convert type, and the test expects the blank not to equal the
    // configured session.
    const auto blank = s->CreateBlank();
    EXPECT_EQ(blank->ConvertTypeOptions()->ConvertType, "QueryToTable");
    EXPECT_FALSE(blank->SameAs(*s));
}

// Configuring an item turns both '/' and '\' into '_', so "a/b\c" becomes table a_b_c. It also
// copies the container's load type to the item and describes the destination by the container
// schema alone.
TEST_F(SessionModel, ManyToManyDestinationKeepsOnlyItsContainer) {
    TNItemDestSetOptions set(Factory, QStringLiteral("Table"));
    auto& contain = dynamic_cast<TTestSchemaContainOptions&>(*set.ContainOptions());
    contain.Schema.Schema = QStringLiteral("TARGET");
    contain.Batch.LoadType = QStringLiteral("Replace");
    set.ConfigItem(QStringLiteral("a/b\\c"));
    auto& dest = dynamic_cast<TTestTableDestOptions&>(*set.DestOptions());
    EXPECT_EQ(dest.Table.Table, "a_b_c");
    EXPECT_EQ(dest.Table.LoadType, "Replace");
    EXPECT_EQ(set.GetDestDescription(), "TARGET");
    EXPECT_EQ(set.GetDestItemDesc(), "a_b_c");
}
