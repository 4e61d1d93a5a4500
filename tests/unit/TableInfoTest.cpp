/*
 * Tests TTableInfo's name=value flag lists and its index helper, and also the field-type class
 * predicates and DateTimeFieldText from UFieldTypeUtil. Each check is table-driven.
 */
#include "model/UFieldTypeUtil.h"
#include "model/UTableInfo.h"

#include "support/QtPrinters.h"
#include <QTimeZone>

#include <gtest/gtest.h>

TEST(TableInfo, FlagListsRemoveEmptyValues) {
    TTableInfo info;
    // Names are looked up without regard to case: the flag is set as "ID" and read as "id".
    info.FieldNotNull.SetValues("ID", "-1");
    EXPECT_TRUE(info.IsNotNull("id"));
    // Setting an empty value on any case variant of the name removes the entry, so Count falls to
    // 0 and the flag reads as false.
    info.FieldNotNull.SetValues("Id", "");
    EXPECT_EQ(info.FieldNotNull.Count(), 0);
    EXPECT_EQ(info.FieldNotNull.Values("ID"), "");
    EXPECT_FALSE(info.IsNotNull("ID"));
    info.PrimaryKeyFields.SetValues("A", "yes please"); // not a boolean: false
    EXPECT_FALSE(info.IsPrimaryKey("A"));

    // AddIndexField matches index names without regard to case and appends to the field list. "ix"
    // with a and then "IX" with b gives "a,b".
    info.AddIndexField("ix", "a");
    info.AddIndexField("IX", "b");
    EXPECT_EQ(info.IndexFields.Values("ix"), "a,b");
}

TEST(FieldTypeClasses, Membership) {
    struct Case {
        TFieldType type;
        bool blob, clob, date, numeric;
    };
    // The table pins the borderline cases. ftBytes is not a blob, ftOraTimeStamp is not a
    // date-time, and ftFMTBcd, ftLongWord, ftByte, ftExtended and ftSingle are not numeric.
    const Case cases[] = {
        {ftVarBytes, true, false, false, false},      {ftBlob, true, false, false, false},
        {ftGraphic, true, false, false, false},       {ftOraBlob, true, false, false, false},
        {ftBytes, false, false, false, false},        {ftMemo, false, true, false, false},
        {ftFmtMemo, false, true, false, false},       {ftOraClob, false, true, false, false},
        {ftWideMemo, false, true, false, false},      {ftDate, false, false, true, false},
        {ftTime, false, false, true, false},          {ftDateTime, false, false, true, false},
        {ftTimeStamp, false, false, true, false},     {ftTimeStampOffset, false, false, true, false},
        {ftOraTimeStamp, false, false, false, false}, {ftSmallint, false, false, false, true},
        {ftInteger, false, false, false, true},       {ftWord, false, false, false, true},
        {ftFloat, false, false, false, true},         {ftCurrency, false, false, false, true},
        {ftBCD, false, false, false, true},           {ftAutoInc, false, false, false, true},
        {ftLargeint, false, false, false, true},      {ftShortint, false, false, false, true},
        {ftFMTBcd, false, false, false, false},       {ftLongWord, false, false, false, false},
        {ftByte, false, false, false, false},         {ftExtended, false, false, false, false},
        {ftSingle, false, false, false, false},       {ftString, false, false, false, false},
    };
    for (const Case& c : cases) {
        // The type name is attached to any failure inside this iteration.
        SCOPED_TRACE(FieldTypeName(c.type).toStdString());
        EXPECT_EQ(IsBlobFieldType(c.type), c.blob);
        EXPECT_EQ(IsClobFieldType(c.type), c.clob);
        // A LOB is exactly the union of the blob and clob classes.
        EXPECT_EQ(IsLobFieldType(c.type), c.blob || c.clob);
        EXPECT_EQ(IsDateTimeFieldType(c.type), c.date);
        EXPECT_EQ(IsNumericFieldType(c.type), c.numeric);
    }
}

TEST(FieldTypeClasses, DateTimeText) {
    const QDateTime plain(QDate(2020, 1, 31), QTime(10, 5, 7));
    const QDateTime fraction(QDate(2020, 1, 31), QTime(10, 5, 7, 5));
    // 5*3600+30*60 = 19800 seconds, an offset of +05:30, which is printed without a sign as
    // "05:30".
    const QDateTime east(QDate(2021, 6, 1), QTime(23, 59, 59, 120), QTimeZone(5 * 3600 + 30 * 60));
    // -(3*3600+30*60) = -12600 seconds, printed as "-03:30", so only negative offsets carry a
    // sign.
    const QDateTime west(QDate(2021, 6, 1), QTime(0, 0, 1), QTimeZone(-(3 * 3600 + 30 * 60)));
    struct Case {
        TFieldType type;
        QDateTime value;
        QString text;
    };
    // A timestamp always has a fraction: it is ".0" when there are no milliseconds, otherwise
    // three digits, so 5 ms gives ".005" and 120 ms gives ".120". Years are padded to four digits
    // and longer years are kept. An invalid value or a non-date type gives empty text.
    const Case cases[] = {
        {ftDate, plain, "2020-01-31"},
        {ftTime, plain, "10:05:07"},
        {ftDateTime, plain, "2020-01-31 10:05:07"},
        {ftTimeStamp, plain, "2020-01-31 10:05:07.0"},
        {ftTimeStamp, fraction, "2020-01-31 10:05:07.005"}, // never ".5"
        {ftTimeStampOffset, east, "2021-06-01 23:59:59.120 05:30"},
        {ftTimeStampOffset, west, "2021-06-01 00:00:01.0 -03:30"},
        {ftDateTime, QDateTime(QDate(99, 1, 2), QTime(3, 4, 5)), "0099-01-02 03:04:05"}, // four-digit years
        {ftDate, QDateTime(QDate(12345, 1, 2), QTime(0, 0)), "12345-01-02"},
        {ftDateTime, QDateTime(), ""},
        {ftString, plain, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateTimeFieldText(c.type, c.value), c.text);
    }
}
