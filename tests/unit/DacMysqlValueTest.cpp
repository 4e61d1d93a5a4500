/*
 * Checks the MySQL value conversions that turn a column's raw bytes, given a value kind and a
 * length, into a NULL flag, a text and a date-time. One table runs the one-off text conversion
 * next to the one that fills a reused QString, so both must agree case by case. A second test
 * checks that refilling a reused QString leaves alone a copy taken earlier, and that it decodes
 * bytes exactly as QString::fromUtf8 does.
 */
#include "dac/mysql/UMysqlTypes.h"

#include <gtest/gtest.h>

namespace {

using Kind = TMysqlValueKind;

QDateTime Utc(QDate date, QTime time) {
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

// Value texts as the server sends them: which read as NULL, their text and their date-time.
TEST(MysqlValues, TextsNullsAndDateTimes) {
    struct Case {
        Kind kind;
        QByteArray raw;
        bool null;
        QString text;
        QDateTime dateTime;
    };
    // Time values sit on this base date, and hours past 24 move into later days: 838:59:59 is 34
    // days plus 22:59:59, and -01:00:00 is 23:00 on the day before the base.
    const QDate timeBase(1899, 12, 30);
    // Zero or impossible dates (month 0, day 0, February 30, year 0) read as NULL with an empty
    // text. Digits finer than milliseconds are dropped from the date-time but kept in the text.
    // BIT bytes read as a big-endian unsigned number, so the bytes 01 00 give 256 and eight FF
    // bytes give 2^64-1.
    const Case cases[] = {
        {Kind::Date, "2024-02-29", false, "2024-02-29", Utc(QDate(2024, 2, 29), QTime(0, 0))},
        {Kind::Date, "0000-00-00", true, "", {}},
        {Kind::Date, "2020-00-15", true, "", {}},
        {Kind::Date, "2020-05-00", true, "", {}},
        {Kind::Date, "2021-02-30", true, "", {}},
        {Kind::Date, "0000-01-01", true, "", {}},
        {Kind::DateTime, "2024-02-29 23:59:59.123456", false, "2024-02-29 23:59:59.123456",
         Utc(QDate(2024, 2, 29), QTime(23, 59, 59, 123))},
        {Kind::DateTime, "0000-00-00 00:00:00", true, "", {}},
        {Kind::DateTime, "2020-00-15 10:00:00", true, "", {}},
        {Kind::Time, "12:34:56.5", false, "12:34:56.5", Utc(timeBase, QTime(12, 34, 56, 500))},
        {Kind::Time, "838:59:59", false, "838:59:59", Utc(timeBase.addDays(34), QTime(22, 59, 59))},
        {Kind::Time, "-01:00:00", false, "-01:00:00", Utc(timeBase.addDays(-1), QTime(23, 0))},
        {Kind::Bit, QByteArray("\x01\x00", 2), false, "256", {}},
        {Kind::Bit, QByteArray(8, '\xFF'), false, "18446744073709551615", {}},
        {Kind::Binary, QByteArray("\x00\xFF", 2), false, QString::fromLatin1("\x00\xFF", 2), {}},
        {Kind::Text,
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         false,
         "Grüße",
         {}},
        {Kind::Number, "-0.5", false, "-0.5", {}},
    };
    QString reused; // one text through every case, as a row loop reads a column
    for (const Case& c : cases) {
        // The length is passed on its own because raw values can hold zero bytes, as the BIT and
        // binary cases do.
        const unsigned long length = static_cast<unsigned long>(c.raw.size());
        EXPECT_EQ(MysqlValueIsNull(c.kind, c.raw.constData(), length), c.null) << c.raw.constData();
        EXPECT_EQ(MysqlValueAsString(c.kind, c.raw.constData(), length), c.text) << c.raw.constData();
        MysqlValueIntoString(c.kind, c.raw.constData(), length, reused);
        EXPECT_EQ(reused, c.text) << c.raw.constData();
        // A NULL value leaves the reused string null and not merely empty, so a caller can tell
        // NULL apart from an empty text.
        EXPECT_EQ(reused.isNull(), c.null) << c.raw.constData();
        if (c.kind == Kind::Date || c.kind == Kind::DateTime || c.kind == Kind::Time) {
            EXPECT_EQ(MysqlValueAsDateTime(c.kind, c.raw.constData(), length), c.dateTime)
                << c.raw.constData();
        }
    }
    // A null pointer counts as NULL even for the text kind, where an empty text is a real value.
    EXPECT_TRUE(MysqlValueIsNull(Kind::Text, nullptr, 0));
}

// Reading into a reused text: a copy taken of an earlier value keeps it, every decoding matches the
// one-off conversion (non-ASCII, a byte-order mark, invalid UTF-8, empty, NULL, long values).
TEST(MysqlValues, ReusedTextKeepsEarlierCopiesAndDecodesAlike) {
    const QByteArray raws[] = {"12345",
                               "M\xC3\xBCller",
                               "\xEF\xBB\xBF"
                               "bom",
                               "bad \xC3( and \xFF",
                               "cut \xE2\x82",
                               "\xE5\xB1\xB1\xE7\x94\xB0 \xC3\xA9t\xC3\xA9",
                               "mid \xEF\xBB\xBF mark",
                               "non \xEF\xBF\xBF char",
                               "overlong \xC0\xAF \xE0\x80\xAF",
                               "surrogate \xED\xA0\x80",
                               "\xC3",
                               "\xF0\x9F\x98\x80 four bytes",
                               "",
                               "abc",
                               QByteArray(3000, 'x'),
                               "y"};
    // A copy is taken before the loop, and the final check shows that refilling the reused string
    // never changes this copy.
    QString reused;
    MysqlValueIntoString(Kind::Text, "first", 5, reused);
    const QString kept = reused;
    for (const QByteArray& raw : raws) {
        MysqlValueIntoString(Kind::Text, raw.constData(), static_cast<unsigned long>(raw.size()), reused);
        EXPECT_EQ(reused, QString::fromUtf8(raw)) << raw.left(20).constData();
        EXPECT_FALSE(reused.isNull());
    }
    EXPECT_EQ(kept, "first");
    // A null pointer makes the reused string null again, even after many non-null values have gone
    // through it.
    MysqlValueIntoString(Kind::Text, nullptr, 0, reused);
    EXPECT_TRUE(reused.isNull());
    // A kind other than text also writes its text into the reused string.
    MysqlValueIntoString(Kind::Number, "7", 1, reused);
    EXPECT_EQ(reused, "7");
}
