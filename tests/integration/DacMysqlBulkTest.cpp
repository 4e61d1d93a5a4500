/*
 * Checks array-bound parameter execution and bulk loading against the MySQL test server, using the
 * DacMysqlTest fixture's Connection, Exec and Scalar. The array tests fill every element of each
 * TUniParam with SetItem and then run Execute(count, offset). They check the rows that were
 * written, the server error code, a slice chosen by an offset and the per-element errors of a
 * procedure call. The loader tests fill a TVirtualTable and hand it to TUniLoader. They read every
 * row back, then check that load warnings become an EUniError and that a server's request for a
 * local file is refused. ArrayValue and ExpectedText produce each value and its expected text from
 * the row and column alone, so writing and reading need no shared state.
 */
#include "DacMysqlFixture.h"

#include "dac/UUniLoader.h"
#include "dac/UVirtualTable.h"

namespace {

// Each row fills six value columns besides id.
constexpr int kArrayRows = 1000;
constexpr int kValueColumns = 6;

// The value of column c in row k, or an invalid variant: row k has a NULL in column k % 6.
QVariant ArrayValue(int k, int c) {
    if (k % kValueColumns == c) {
        return QVariant();
    }
    switch (c) {
    case 0:
        return static_cast<qlonglong>(k) * 1000003LL - 500000000000LL;
    case 1:
        return k / 7.0;
    case 2:
        return QStringLiteral("row %1 ü😀 '\\\t").arg(k);
    case 3:
        return QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC).addMSecs(k * 1001LL);
    case 4:
        return QByteArray(1 + k % 5, static_cast<char>(k % 256));
    default:
        return QStringLiteral("%1.%2").arg(k - 500).arg(k % 1000, 3, 10, QLatin1Char('0'));
    }
}

// The text the server gives back for the value.
QString ExpectedText(int k, int c) {
    // Doubles are compared through 17 significant digits, which tells any two doubles apart, and
    // times to the millisecond.
    const QVariant value = ArrayValue(k, c);
    if (!value.isValid()) {
        return QStringLiteral("<null>");
    }
    switch (c) {
    case 1:
        return QString::number(value.toDouble(), 'g', 17);
    case 3:
        return value.toDateTime().toString("yyyy-MM-dd hh:mm:ss.zzz");
    case 4:
        return QString::fromLatin1(value.toByteArray());
    default:
        return value.toString();
    }
}

} // namespace

// One array execution of 1000 rows with a NULL in every column somewhere; every value comes back
// exactly, and the executed elements are null again afterwards.
TEST_F(DacMysqlTest, ArrayBoundInsertOf1000RowsWithNulls) {
    Exec("DROP TABLE IF EXISTS dac_array");
    Exec("CREATE TABLE dac_array (id INT PRIMARY KEY, i BIGINT, d DOUBLE, s VARCHAR(40), t DATETIME(3),"
         " b BLOB, n DECIMAL(12,3))");
    TUniQuery insert;
    insert.Connection = &Connection;
    insert.SetSQL("INSERT INTO dac_array VALUES (:id, :i, :d, :s, :t, :b, :n)");
    // The data types of the six value columns, in the order i, d, s, t, b, n.
    const TFieldType types[] = {ftLargeint, ftFloat, ftWideString, ftDateTime, ftBlob, ftFMTBcd};
    insert.ParamByName("id")->DataType = ftInteger;
    insert.ParamByName("id")->SetValueCount(kArrayRows);
    for (int c = 0; c < kValueColumns; ++c) {
        // Param 0 is :id, so the value column c uses param c + 1.
        insert.Params(c + 1)->DataType = types[c];
        insert.Params(c + 1)->SetValueCount(kArrayRows);
    }
    for (int k = 0; k < kArrayRows; ++k) {
        insert.ParamByName("id")->SetItem(k, k);
        for (int c = 0; c < kValueColumns; ++c) {
            insert.Params(c + 1)->SetItem(k, ArrayValue(k, c));
        }
    }
    insert.Prepare();
    // Runs all kArrayRows elements at once, starting from element 0.
    insert.Execute(kArrayRows, 0);
    EXPECT_EQ(insert.RowsAffected(), kArrayRows);
    for (int c = 0; c < insert.ParamCount(); ++c) {
        EXPECT_FALSE(insert.Params(c)->Item(kArrayRows - 1).isValid()) << c;
    }

    TUniQuery read;
    read.Connection = &Connection;
    // %f gives six fraction digits, which are cut to three below to match ExpectedText.
    read.SetSQL(
        "SELECT id, i, d, s, DATE_FORMAT(t, '%Y-%m-%d %H:%i:%s.%f'), b, n FROM dac_array ORDER BY id");
    read.Open();
    int k = 0;
    for (; !read.Eof(); read.Next(), ++k) {
        ASSERT_EQ(read.Fields(0)->AsInteger(), k);
        for (int c = 0; c < kValueColumns; ++c) {
            TUniField* field = read.Fields(c + 1);
            QString text = field->IsNull() ? QStringLiteral("<null>") : field->AsString();
            // The double is formatted the same way on both sides so that they compare as text.
            if (c == 1 && !field->IsNull()) {
                text = QString::number(field->AsFloat(), 'g', 17);
            }
            if (c == 3 && !field->IsNull()) {
                text.chop(3); // microseconds to milliseconds
            }
            ASSERT_EQ(text, ExpectedText(k, c)) << "row " << k << " column " << c;
        }
    }
    EXPECT_EQ(k, kArrayRows);
}

TEST_F(DacMysqlTest, ArrayExecutionFailureRaisesTheServerError) {
    Exec("DROP TABLE IF EXISTS dac_array_dup");
    Exec("CREATE TABLE dac_array_dup (id INT PRIMARY KEY)");
    TUniQuery insert;
    insert.Connection = &Connection;
    insert.SetSQL("INSERT INTO dac_array_dup VALUES (:id)");
    TUniParam* id = insert.ParamByName("id");
    id->SetValueCount(10);
    for (int k = 0; k < 10; ++k) {
        // Element 6 repeats the id 2, so the execution hits a duplicate key, code 1062.
        id->SetItem(k, k == 6 ? 2 : k);
    }
    try {
        insert.Execute(10, 0);
        ADD_FAILURE() << "duplicate accepted";
    } catch (const EUniError& e) {
        EXPECT_EQ(e.ErrorCode(), 1062) << e.what();
    }
    // Asking for 11 iterations over 10 elements throws.
    EXPECT_THROW(insert.Execute(11, 0), EUniError); // more iterations than elements

    // An offset runs a slice of the elements.
    Exec("DELETE FROM dac_array_dup");
    for (int k = 0; k < 10; ++k) {
        id->SetItem(k, 100 + k);
    }
    // Offset 4 with count 3 runs elements 4, 5 and 6, which insert 104, 105 and 106.
    insert.Execute(3, 4);
    EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(id ORDER BY id) FROM dac_array_dup"), "104,105,106");

    // A statement the server cannot run as one array runs element by element, and tells which failed.
    Exec("DROP PROCEDURE IF EXISTS dac_array_proc");
    Exec("CREATE PROCEDURE dac_array_proc(IN v INT) INSERT INTO dac_array_dup VALUES (v)");
    insert.SetSQL("CALL dac_array_proc(:id)");
    id = insert.ParamByName("id");
    // Element 3 repeats 104, which is already stored; elements 0 to 2 insert 200 to 202, and the
    // run stops at the failing element, so 204 is not inserted.
    for (int k = 0; k < 5; ++k) {
        id->SetItem(k, k == 3 ? 104 : 200 + k);
    }
    EXPECT_THROW(insert.Execute(5, 0), EUniError);
    // RowErrors pairs the index of the failed element with the server's message.
    ASSERT_EQ(insert.RowErrors().size(), 1u);
    EXPECT_EQ(insert.RowErrors()[0].first, 3);
    EXPECT_TRUE(insert.RowErrors()[0].second.startsWith("Duplicate entry '104'"))
        << qPrintable(insert.RowErrors()[0].second);
    EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(id ORDER BY id) FROM dac_array_dup"), "104,105,106,200,201,202");
}

namespace {

// Texts with tabs, line ends, backslashes, \N, NULL, a NUL character, multibyte characters, an
// empty string and a long last entry, cycled through the loaded rows.
const QString kTrickyTexts[] = {
    "tab\there",
    "new\nline",
    "cr\rlf\r\n",
    "back\\slash",
    "\\N",
    "NULL",
    "",
    "trailing\\",
    "ünï 😀 漢字",
    "😀\tü\n漢\\ü", // escapes right between characters of more than one byte
    "quote \" and ' and `",
    QString(QChar(0)) + "nul",
    QString(5000, QChar(0x6F22)) + "\t", // larger than any row before it
};

} // namespace

// Bulk load of a few thousand rows whose texts hold every character the load format escapes.
TEST_F(DacMysqlTest, LoaderKeepsEveryValueExactly) {
    Exec("DROP TABLE IF EXISTS dac_load");
    Exec("CREATE TABLE dac_load (id INT PRIMARY KEY, txt TEXT, num DOUBLE, dt DATETIME(3), bin BLOB,"
         " flag TINYINT)");
    TVirtualTable table;
    table.AddField("id", ftInteger);
    table.AddField("txt", ftWideMemo);
    table.AddField("num", ftFloat);
    table.AddField("dt", ftDateTime);
    table.AddField("bin", ftBlob);
    table.AddField("flag", ftBoolean);
    table.Open();
    const int rows = 3000;
    const int textCount = static_cast<int>(std::size(kTrickyTexts));
    QByteArray allBytes;
    // Every byte value from 0 to 255, in order.
    for (int b = 0; b < 256; ++b) {
        allBytes += static_cast<char>(b);
    }
    for (int k = 0; k < rows; ++k) {
        table.Append();
        table.SetValue(0, k);
        // Every 13th row stores NULL; the other rows store the text at k % textCount.
        table.SetValue(1, k % 13 == 0 ? QVariant() : QVariant(kTrickyTexts[k % textCount]));
        table.SetValue(2, k % 17 == 0 ? QVariant() : QVariant(k / 3.0));
        // Millisecond k % 1000 checks that fractions of a second survive the load.
        table.SetValue(3, QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, k % 1000), Qt::UTC));
        table.SetValue(4, k % 2 == 0 ? QVariant(allBytes) : QVariant());
        // The flag is true every third row and reads back as "1", or otherwise "0".
        table.SetValue(5, k % 3 == 0);
    }
    TUniLoader loader;
    loader.Connection = &Connection;
    loader.TableName = "dac_load";
    loader.LoadFromDataSet(table);

    TUniQuery read;
    read.Connection = &Connection;
    read.SetSQL("SELECT id, txt, num, dt, bin, flag FROM dac_load ORDER BY id");
    read.Open();
    int k = 0;
    for (; !read.Eof(); read.Next(), ++k) {
        ASSERT_EQ(read.Fields(0)->AsInteger(), k);
        if (k % 13 == 0) {
            ASSERT_TRUE(read.Fields(1)->IsNull()) << k;
        } else {
            ASSERT_EQ(read.Fields(1)->AsString(), kTrickyTexts[k % textCount]) << k;
        }
        ASSERT_EQ(read.Fields(2)->IsNull(), k % 17 == 0) << k;
        if (k % 17 != 0) {
            // An exact comparison of the doubles: the load must not round them.
            ASSERT_EQ(read.Fields(2)->AsFloat(), k / 3.0) << k;
        }
        ASSERT_EQ(read.Fields(3)->AsDateTime(),
                  QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, k % 1000), Qt::UTC));
        ASSERT_EQ(read.Fields(4)->AsBytes(), k % 2 == 0 ? allBytes : QByteArray()) << k;
        ASSERT_EQ(read.Fields(5)->AsString(), k % 3 == 0 ? "1" : "0");
    }
    EXPECT_EQ(k, rows);
}

// LOAD DATA LOCAL turns bad values into warnings; the loader turns them back into an error.
TEST_F(DacMysqlTest, LoaderRaisesWhatTheServerOnlyWarnedAbout) {
    Exec("DROP TABLE IF EXISTS dac_load_bad");
    Exec("CREATE TABLE dac_load_bad (id INT PRIMARY KEY, n INT)");
    TVirtualTable table;
    table.AddField("id", ftInteger);
    table.AddField("n", ftInteger);
    // The rows are (1, 5), (2, "abc") and (1, 6): a text in an int column and a repeated id, which
    // give the two warnings counted in the message.
    for (const auto& [id, n] : {std::pair<int, QVariant>{1, 5}, {2, QString("abc")}, {1, 6}}) {
        table.Append();
        table.SetValue(0, id);
        table.SetValue(1, n);
    }
    TUniLoader loader;
    loader.Connection = &Connection;
    // A table name already in backquotes is accepted as it is.
    loader.TableName = "`dac_load_bad`";
    try {
        loader.LoadFromDataSet(table);
        ADD_FAILURE() << "the bad value went in silently";
    } catch (const EUniError& e) {
        EXPECT_NE(e.ErrorCode(), 0);
        EXPECT_TRUE(e.Message().contains("'abc'")) << e.what();
        EXPECT_TRUE(e.Message().contains("LOAD DATA reported 2 warning(s)")) << e.what();
    }
}

// A server asking for a local file outside the loader is refused: the program never lets a server
// read the client's files.
TEST_F(DacMysqlTest, LocalFileRequestsOutsideTheLoaderAreRefused) {
    Exec("DROP TABLE IF EXISTS dac_load_refused");
    Exec("CREATE TABLE dac_load_refused (line TEXT)");
    try {
        // The refusal raises an EUniError, and no row reaches the table.
        Exec("LOAD DATA LOCAL INFILE '/etc/passwd' INTO TABLE dac_load_refused");
        ADD_FAILURE() << "a local file was read";
    } catch (const EUniError& e) {
        EXPECT_TRUE(e.Message().contains("refused")) << e.what();
    }
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM dac_load_refused"), "0");
}
