/*
 * Unit tests for TTableStruct. They cover resetting, how the database type picks the date format
 * parser, field type text, the column tests on sample rows, and the three ways of reading a source
 * sample into DateFormats, NumericFields and FieldTypes. Most tests build a structure with
 * MakeStruct, set formats or types by field name, and check what the sampling calls leave behind.
 * Tests whose number tests depend on the decimal separator first fix the locale with
 * TFormatSettingsScope.
 */
#include "LocaleSettings.h"
#include "core/UException.h"
#include "format/UDateFormatParser.h"
#include "model/UTableDateFormatMatcher.h"
#include "model/UTableStruct.h"

#include <gtest/gtest.h>

namespace {

// Builds a structure whose FieldNames are given in order, so the position of a name in the list is
// the column it reads in each sample row.
std::unique_ptr<TTableStruct> MakeStruct(const QStringList& fields) {
    auto s = std::make_unique<TTableStruct>();
    s->SetFieldNames(TStringList(fields));
    return s;
}

TEST(TableStruct, ResetEmptiesEverythingAndLoadsByReplace) {
    TTableStruct s;
    s.SchemaName = QStringLiteral("S");
    s.TableName = QStringLiteral("T");
    s.UpdateKey = QStringLiteral("ID");
    s.LoadType = QStringLiteral("Upsert");
    s.FieldNames.Add(QStringLiteral("ID"));
    s.DateFormats.SetValues(QStringLiteral("D"), QStringLiteral("auto detect"));
    s.NullValues.SetValues(QStringLiteral("ID"), QStringLiteral("-"));
    s.FieldTypes.SetType(QStringLiteral("ID"), ftInteger);
    s.Reset();
    EXPECT_EQ(s.LoadType, QStringLiteral("Replace"));
    EXPECT_TRUE(s.SchemaName.isEmpty() && s.TableName.isEmpty() && s.UpdateKey.isEmpty());
    EXPECT_TRUE(s.FieldNames.IsEmpty() && s.DateFormats.IsEmpty() && s.NullValues.IsEmpty());
    EXPECT_TRUE(s.FieldTypes.IsEmpty());
}

// Setting the type it already has keeps the same parser object. A different type swaps in that
// database's parser subclass.
TEST(TableStruct, SetDBTypeReplacesTheParserOnlyWhenTheTypeChanges) {
    TTableStruct s;
    EXPECT_EQ(s.DateFormatParser()->ClassName(), QStringLiteral("TDateFormatParser"));
    s.SetDBType(QStringLiteral("Oracle"));
    TDateFormatParser* oracle = s.DateFormatParser();
    EXPECT_EQ(oracle->ClassName(), QStringLiteral("TOracleDateFormatParser"));
    s.SetDBType(QStringLiteral("Oracle"));
    EXPECT_EQ(s.DateFormatParser(), oracle);
    s.SetDBType(QStringLiteral("Mysql"));
    EXPECT_EQ(s.DateFormatParser()->ClassName(), QStringLiteral("TMysqlDateFormatParser"));
    // An unknown type throws and leaves the previous type in force, as the next check shows.
    EXPECT_THROW(s.SetDBType(QStringLiteral("NoSuchBase")), Exception);
    EXPECT_EQ(s.DBType(), QStringLiteral("Mysql"));
}

TEST(TableStruct, FieldTypesTextAndDateFields) {
    auto s = MakeStruct({QStringLiteral("ID"), QStringLiteral("Born"), QStringLiteral("Note")});
    // Type lookups ignore case, so "id" sets the type of "ID". GetFieldTypesText lists fields in
    // FieldNames order with their stored spelling, and a field with no type set reads as
    // ftUnknown.
    s->FieldTypes.SetType(QStringLiteral("id"), ftInteger);
    s->FieldTypes.SetType(QStringLiteral("BORN"), ftTimeStampOffset);
    EXPECT_EQ(s->GetFieldTypesText().Items(),
              QStringList({QStringLiteral("ID=ftInteger"), QStringLiteral("Born=ftTimeStampOffset"),
                           QStringLiteral("Note=ftUnknown")}));
    EXPECT_TRUE(s->IsDateTimeField(QStringLiteral("born")));
    EXPECT_FALSE(s->IsDateTimeField(QStringLiteral("ID")));
    EXPECT_FALSE(s->HasAutoDetectDateFormat());
    // The auto-detect mark is matched regardless of case, so "Auto Detect" counts as well.
    s->DateFormats.SetValues(QStringLiteral("Born"), QStringLiteral("Auto Detect"));
    EXPECT_TRUE(s->HasAutoDetectDateFormat());
}

TEST(TableStruct, SampleTests) {
    TFormatSettingsScope locale(PointLocale());
    const QString longText(256, QLatin1Char('x'));
    const TSampleRows rows = {
        {"1", "1.5", "N/A", "", "12", "1,5", "2009-03-01", longText},
        {"2", "2", "", "", "1e3", "2", "x", "3"},
        {"-3", "n/a", "n/a", "", "-.5", "3", "4", "4"},
    };
    // Each row gives one column and the expected results of IsIntegerColumn, IsFloatColumn,
    // IsNumberColumn and HasLongText. Column 1 holds "1.5", "2" and "n/a": the null mark is
    // skipped, so it is a number but not an integer. Column 2 holds only null marks and fails
    // every test, as does the all-empty column 3. Column 5's "1,5" fails under the point locale.
    // Only column 7, with its 256-character value, has long text. Column 8 lies beyond every row
    // and fails everything.
    const struct {
        int column;
        bool integer, number, plain, longText;
    } cases[] = {
        {0, true, true, true, false},    {1, false, true, true, false},  {2, false, false, false, false},
        {3, false, false, false, false}, {4, false, true, true, false},  {5, false, false, false, false},
        {6, false, false, false, false}, {7, false, false, false, true}, {8, false, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TTableStruct::IsIntegerColumn(rows, c.column), c.integer) << c.column;
        EXPECT_EQ(TTableStruct::IsFloatColumn(rows, c.column), c.number) << c.column;
        EXPECT_EQ(TTableStruct::IsNumberColumn(rows, c.column), c.plain) << c.column;
        EXPECT_EQ(TTableStruct::HasLongText(rows, c.column), c.longText) << c.column;
    }
    // With no rows there is nothing to prove a column whole, so the answer is false.
    EXPECT_FALSE(TTableStruct::IsIntegerColumn({}, 0));
    // 64-bit integers count as numbers but not as whole numbers of 32 bits
    EXPECT_FALSE(TTableStruct::IsIntegerColumn({{"9999999999"}}, 0));
    EXPECT_TRUE(TTableStruct::IsFloatColumn({{"9999999999"}}, 0));
}

TEST(TableStruct, FloatSampleFollowsTheLocaleSeparator) {
    TFormatSettingsScope locale(CommaLocale());
    EXPECT_TRUE(TTableStruct::IsFloatColumn({{"1,5"}}, 0));
    EXPECT_FALSE(TTableStruct::IsFloatColumn({{"1.5"}}, 0));
    // IsNumberColumn refuses "1,5" even though the locale's separator is a comma, while
    // IsFloatColumn above follows the locale.
    EXPECT_FALSE(TTableStruct::IsNumberColumn({{"1,5"}}, 0));
}

// Only D1, whose format is the auto-detect mark, gets a detected format. It is found through the
// lower-case key "d1". The "N/A" row is skipped, and the Oracle parser derives "DD/MM/YYYY
// HH24:MI" from "23/04/2009 10:00". D2 keeps its given format.
TEST(TableStruct, ReadSourceSampleReplacesAutoDetectOnly) {
    auto s = MakeStruct({QStringLiteral("ID"), QStringLiteral("D1"), QStringLiteral("D2")});
    s->SetDBType(QStringLiteral("Oracle"));
    s->DateFormats.SetValues(QStringLiteral("d1"), QStringLiteral("AUTO DETECT"));
    s->DateFormats.SetValues(QStringLiteral("D2"), QStringLiteral("YYYY-MM-DD"));
    s->ReadSourceSample({{"1", "23/04/2009 10:00", "x"}, {"2", "N/A", "y"}});
    EXPECT_EQ(s->DateFormats.Values(QStringLiteral("D1")), QStringLiteral("DD/MM/YYYY HH24:MI"));
    EXPECT_EQ(s->DateFormats.Values(QStringLiteral("D2")), QStringLiteral("YYYY-MM-DD"));
}

TEST(TableStruct, SamplingRaisesWhenAFieldLiesBeyondTheSampledColumns) {
    auto s = MakeStruct({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    s->DateFormats.SetValues(QStringLiteral("C"), QStringLiteral("auto detect"));
    // The rows have two columns, so field C at index 2 has nothing to sample. Each of the three
    // sampling calls must throw, and the message names the method, the field, its index and the
    // column count.
    const TSampleRows rows = {{"1", "2"}};
    const struct {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { s->ReadSourceSample(rows); },
         "TTableStruct.ReadSourceSample, FieldName: C FieldIndex: 2 >  Source Column Count: 2 - 1"},
        {[&] { s->ReadSourceSampleForToFile(rows); },
         "TTableStruct.ReadSourceSampleForToFile, FieldName: C FieldIndex: 2 >  Source Column Count: 2 - 1"},
        {[&] { s->ReadSourceSampleForFieldTypes(rows); },
         "TTableStruct.ReadSourceSampleForFieldTypes, FieldName: C FieldIndex: 2 >  Source Column Count: 2 - "
         "1"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no exception for " << c.message;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.message));
        }
    }
}

// The earlier "old" entry is gone afterwards, so DateFormats is rebuilt from the sample rather
// than added to. S is left out of NumericFields because of "abc". N stays numeric despite its
// empty second value.
TEST(TableStruct, ReadSourceSampleForToFileSortsDatesAndNumbers) {
    auto s = MakeStruct({QStringLiteral("D"), QStringLiteral("M"), QStringLiteral("N"), QStringLiteral("S"),
                         QStringLiteral("X")});
    s->SetDBType(QStringLiteral("Oracle"));
    s->DateFormats.SetValues(QStringLiteral("old"), QStringLiteral("YYYY"));
    s->ReadSourceSampleForToFile(
        {{"2009-03-01", "201910", "43000", "abc", "12.5"}, {"2009-03-02", "201911", "", "", "7"}});
    EXPECT_EQ(s->DateFormats.Items(), QStringList({QStringLiteral("D=YYYY-MM-DD")}));
    // a year-month and a spreadsheet serial are not dates here; they are numbers
    EXPECT_EQ(s->NumericFields.Items(),
              QStringList({QStringLiteral("M"), QStringLiteral("N"), QStringLiteral("X")}));
}

// The order of the checks decides the type. The 256-digit value makes Memo ftMemo even though both
// of its values are digits. Fractional seconds give ftTimeStamp and plain dates give ftDateTime.
// The year-month values fall through to ftInteger. A column holding only null marks or empties
// ends as ftString.
TEST(TableStruct, ReadSourceSampleForFieldTypesTakesTheFirstTestThatHolds) {
    TFormatSettingsScope locale(PointLocale());
    const QString longText(256, QLatin1Char('7'));
    auto s = MakeStruct({QStringLiteral("Memo"), QStringLiteral("Stamp"), QStringLiteral("When"),
                         QStringLiteral("Month"), QStringLiteral("Int"), QStringLiteral("Real"),
                         QStringLiteral("Empty"), QStringLiteral("Text")});
    s->ReadSourceSampleForFieldTypes({
        {longText, "2009-03-01 14:05:09.123", "2009-03-01", "201910", "12", "1.5", "N/A", "abc"},
        {"1", "2009-03-01 14:05:09.456", "2009-03-02", "201911", "-3", "2", "", "5"},
    });
    const struct {
        const char* field;
        TFieldType type;
    } cases[] = {
        {"Memo", ftMemo},   {"Stamp", ftTimeStamp}, {"When", ftDateTime}, {"Month", ftInteger},
        {"Int", ftInteger}, {"Real", ftFloat},      {"Empty", ftString},  {"Text", ftString},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FieldTypeName(s->FieldTypes.Type(QString::fromLatin1(c.field))), FieldTypeName(c.type))
            << c.field;
    }
}

// The base matcher finds nothing. The table matcher needs a structure for its parser and then
// detects a format only for a field typed as a date, so ID at column 0 yields an empty result.
TEST(TableStruct, TableMatcherDetectsOnlyDateFields) {
    auto s = MakeStruct({QStringLiteral("ID"), QStringLiteral("Born")});
    s->SetDBType(QStringLiteral("Oracle"));
    s->FieldTypes.SetType(QStringLiteral("ID"), ftInteger);
    s->FieldTypes.SetType(QStringLiteral("Born"), ftDateTime);
    const TSampleRows rows = {{"1", "23/04/2009"}};

    TDateFormatMatcher base;
    EXPECT_TRUE(base.Match(QStringLiteral("Born"), 1, rows).isEmpty());

    TTableDateFormatMatcher matcher;
    EXPECT_TRUE(matcher.Match(QStringLiteral("Born"), 1, rows).isEmpty()); // no structure, no parser
    matcher.TableStruct = s.get();
    EXPECT_EQ(matcher.Match(QStringLiteral("Born"), 1, rows), QStringLiteral("DD/MM/YYYY"));
    EXPECT_TRUE(matcher.Match(QStringLiteral("ID"), 0, rows).isEmpty());
}

} // namespace
