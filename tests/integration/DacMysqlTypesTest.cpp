/*
 * Checks how each native column type reads through TUniQuery, over both the text protocol and
 * prepared statements. DacMysqlTypes extends the fixture: its SetUp builds a table per test from
 * the two templates by swapping in the table name. It then inserts one fully filled row (id 1),
 * one all-NULL row (id 2), and three rows with zero or impossible dates (ids 3 to 5). OpenRow
 * selects a single row by id, and the tests compare each column with kTypeCases before checking
 * bytes, dates, sizes and NULLs separately.
 */
#include "DacMysqlFixture.h"

namespace {

// "dac_types" is a placeholder name that SetUp replaces everywhere in this text; no column name
// contains it.
const char* const kCreateTypes = R"(CREATE TABLE dac_types (
  id INT PRIMARY KEY,
  c_tinyint TINYINT, c_tinyint_u TINYINT UNSIGNED, c_smallint SMALLINT, c_smallint_u SMALLINT UNSIGNED,
  c_mediumint MEDIUMINT, c_int INT, c_int_u INT UNSIGNED, c_bigint BIGINT, c_bigint_u BIGINT UNSIGNED,
  c_decimal DECIMAL(20,6), c_float FLOAT, c_double DOUBLE, c_bit1 BIT(1), c_bit64 BIT(64),
  c_date DATE, c_datetime DATETIME, c_datetime6 DATETIME(6), c_timestamp TIMESTAMP NULL, c_time TIME,
  c_year YEAR, c_char CHAR(10), c_varchar VARCHAR(50), c_text TEXT, c_longtext LONGTEXT,
  c_binary BINARY(4), c_varbinary VARBINARY(10), c_blob BLOB, c_enum ENUM('red','green'),
  c_set SET('a','b','c'), c_json JSON, c_geometry GEOMETRY
) CHARACTER SET utf8mb4)";

// Edge values per type: signed minima, unsigned maxima, sixty-four one-bits, a leap day and TIME's
// lower bound. The SET value 'c,a' reads back as "a,c", in the order the members were declared.
const char* const kInsertTypes = R"(INSERT INTO dac_types VALUES (1,
  -128, 255, -32768, 65535, -8388608, -2147483648, 4294967295, -9223372036854775808, 18446744073709551615,
  -12345678901234.123456, 1.5, 2.718281828459045, b'1', b'1111111111111111111111111111111111111111111111111111111111111111',
  '2024-02-29', '2024-02-29 23:59:59', '2024-02-29 23:59:59.123456', '2024-01-02 03:04:05', '-838:59:59',
  2024, 'ab', 'Grüße 😀 \\ \'q\'', 'line1\nline2\ttab', '漢字 😀😀', 0x00FF0A41, 0x5C00,
  0x000102035C0A0D09FF, 'green', 'c,a', '{"k": [1, 2]}', ST_GeomFromText('POINT(1 2)')))";

// Expected field type and exact text for one column. Types widen where a value could overflow the
// smaller one, e.g. TINYINT UNSIGNED 255 reads as ftSmallint and BIGINT UNSIGNED as ftFMTBcd.
struct TypeCase {
    const char* column;
    TFieldType type;
    QString text;
};

// What each native type reads as: its field type and its exact text.
const TypeCase kTypeCases[] = {
    {"c_tinyint", ftSmallint, "-128"},
    {"c_tinyint_u", ftSmallint, "255"},
    {"c_smallint", ftSmallint, "-32768"},
    {"c_smallint_u", ftInteger, "65535"},
    {"c_mediumint", ftInteger, "-8388608"},
    {"c_int", ftInteger, "-2147483648"},
    {"c_int_u", ftLargeint, "4294967295"},
    {"c_bigint", ftLargeint, "-9223372036854775808"},
    {"c_bigint_u", ftFMTBcd, "18446744073709551615"},
    {"c_decimal", ftFMTBcd, "-12345678901234.123456"},
    {"c_float", ftFloat, "1.5"},
    {"c_double", ftFloat, "2.718281828459045"},
    {"c_bit1", ftLargeint, "1"},
    {"c_bit64", ftLargeint, "18446744073709551615"},
    {"c_date", ftDate, "2024-02-29"},
    {"c_datetime", ftDateTime, "2024-02-29 23:59:59"},
    {"c_datetime6", ftTimeStamp, "2024-02-29 23:59:59.123456"},
    {"c_timestamp", ftDateTime, "2024-01-02 03:04:05"},
    {"c_time", ftTime, "-838:59:59"},
    {"c_year", ftSmallint, "2024"},
    {"c_char", ftFixedWideChar, "ab"},
    {"c_varchar", ftWideString, "Grüße 😀 \\ 'q'"},
    {"c_text", ftWideMemo, "line1\nline2\ttab"},
    {"c_longtext", ftWideMemo, "漢字 😀😀"},
    {"c_binary", ftBytes, QString::fromLatin1("\x00\xFF\x0A\x41", 4)},
    {"c_varbinary", ftVarBytes, QString::fromLatin1("\x5C\x00", 2)},
    {"c_blob", ftBlob, QString::fromLatin1("\x00\x01\x02\x03\x5C\x0A\x0D\x09\xFF", 9)},
    {"c_enum", ftWideString, "green"},
    {"c_set", ftWideString, "a,c"},
    {"c_json", ftWideMemo, "{\"k\": [1, 2]}"},
};

class DacMysqlTypes : public DacMysqlTest {
protected:
    void SetUp() override {
        DacMysqlTest::SetUp();
        // The base SetUp stops via ASSERT when no server is configured; returning here keeps the
        // statements below from running without a connection.
        if (HasFatalFailure()) {
            return;
        }
        // ctest runs tests side by side: every test has a table of its own.
        Table = QStringLiteral("dac_types_%1")
                    .arg(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // ALLOW_INVALID_DATES lets rows 4 and 5 store zero months or days and Feb 30. A +00:00
        // session zone makes TIMESTAMP read back exactly as written and makes the UTC comparisons
        // hold.
        Exec("SET SESSION sql_mode = 'ALLOW_INVALID_DATES', time_zone = '+00:00'");
        Exec("DROP TABLE IF EXISTS " + Table);
        Exec(QString::fromUtf8(kCreateTypes).replace("dac_types", Table));
        Exec(QString::fromUtf8(kInsertTypes).replace("dac_types", Table));
        // Only id is given, so every other column is NULL.
        Exec("INSERT INTO " + Table + " (id) VALUES (2)");
        // Zero, partly zero and impossible dates.
        Exec("INSERT INTO " + Table +
             " (id, c_date, c_datetime, c_datetime6, c_timestamp) VALUES"
             " (3, '0000-00-00', '0000-00-00 00:00:00', '0000-00-00 00:00:00', '0000-00-00 00:00:00'),"
             " (4, '2020-00-15', '2020-00-15 10:00:00', '2020-05-00 00:00:00.5', NULL),"
             " (5, '2021-02-30', '2021-02-30 01:02:03', '2020-01-01 00:00:00.000001', NULL)");
    }

    // Opens row id of the table, either on the text protocol or as a prepared statement.
    void OpenRow(TUniQuery& query, int id, bool prepared) {
        query.Connection = &Connection;
        // The prepared path binds :id; the other path writes the id into the SQL text.
        if (prepared) {
            query.SetSQL("SELECT * FROM " + Table + " WHERE id = :id");
            query.ParamByName("id")->SetAsInteger(id);
        } else {
            query.SetSQL(QStringLiteral("SELECT * FROM %1 WHERE id = %2").arg(Table).arg(id));
        }
        query.Open();
        ASSERT_FALSE(query.Eof());
    }

    QString Table;
};

} // namespace

TEST_F(DacMysqlTypes, EveryNativeTypeMapsToItsFieldTypeWithExactText) {
    for (const bool prepared : {false, true}) {
        TUniQuery query;
        OpenRow(query, 1, prepared);
        for (const TypeCase& c : kTypeCases) {
            TUniField* field = query.FieldByName(c.column);
            EXPECT_EQ(FieldTypeName(field->DataType()), FieldTypeName(c.type))
                << c.column << " prepared " << prepared;
            EXPECT_FALSE(field->IsNull()) << c.column;
            EXPECT_EQ(field->AsString(), c.text) << c.column << " prepared " << prepared;
        }
        EXPECT_EQ(query.FieldByName("c_blob")->AsBytes(),
                  QByteArray("\x00\x01\x02\x03\x5C\x0A\x0D\x09\xFF", 9));
        EXPECT_EQ(query.FieldByName("c_varchar")->AsBytes(), QString("Grüße 😀 \\ 'q'").toUtf8());
        // BIT(64) with all bits set reads as eight 0xFF bytes.
        EXPECT_EQ(query.FieldByName("c_bit64")->AsBytes(), QByteArray(8, '\xFF'));
        TUniField* geometry = query.FieldByName("c_geometry");
        EXPECT_EQ(geometry->DataType(), ftBlob);
        // The geometry's raw bytes are checked against the server's own HEX, so the test does not
        // need to know the encoding.
        EXPECT_EQ(QString::fromLatin1(geometry->AsBytes().toHex().toUpper()),
                  Scalar("SELECT HEX(c_geometry) FROM " + Table + " WHERE id = 1"));
        // The six fractional digits are cut to QDateTime's milliseconds: .123456 becomes 123 ms.
        EXPECT_EQ(query.FieldByName("c_datetime6")->AsDateTime(),
                  QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 123), Qt::UTC));
        EXPECT_EQ(query.FieldByName("c_date")->AsDateTime(),
                  QDateTime(QDate(2024, 2, 29), QTime(0, 0), Qt::UTC));
        EXPECT_EQ(query.FieldByName("c_bigint")->AsInteger(), std::numeric_limits<qint64>::min());
        EXPECT_DOUBLE_EQ(query.FieldByName("c_double")->AsFloat(), 2.718281828459045);
        // The id filter matches exactly one row.
        query.Next();
        EXPECT_TRUE(query.Eof());
    }
}

TEST_F(DacMysqlTypes, SizesPrecisionAndScaleDescribeTheColumns) {
    TUniQuery query;
    OpenRow(query, 1, false);
    // Size counts characters, not utf8mb4 bytes: VARCHAR(50) gives 50.
    EXPECT_EQ(query.FieldByName("c_varchar")->Size(), 50);
    EXPECT_EQ(query.FieldByName("c_char")->Size(), 10);
    EXPECT_EQ(query.FieldByName("c_varbinary")->Size(), 10);
    EXPECT_EQ(query.FieldByName("c_decimal")->Precision(), 20);
    EXPECT_EQ(query.FieldByName("c_decimal")->Scale(), 6);
    // For DATETIME(6) the scale is the number of fractional-second digits.
    EXPECT_EQ(query.FieldByName("c_datetime6")->Scale(), 6);
    EXPECT_EQ(query.FieldByName("id")->FieldName(), "id");
}

TEST_F(DacMysqlTypes, NullsAndZeroOrImpossibleDatesReadAsNull) {
    for (const bool prepared : {false, true}) {
        TUniQuery nulls;
        OpenRow(nulls, 2, prepared);
        // Starts at 1 to skip id, the only column row 2 fills.
        for (int i = 1; i < nulls.FieldCount(); ++i) {
            EXPECT_TRUE(nulls.Fields(i)->IsNull()) << qPrintable(nulls.Fields(i)->FieldName());
            EXPECT_EQ(nulls.Fields(i)->AsString(), "");
        }
        for (int id = 3; id <= 5; ++id) {
            TUniQuery dates;
            OpenRow(dates, id, prepared);
            // c_datetime6 is left out because row 5 holds a valid value there, checked below down
            // to the microsecond.
            for (const char* column : {"c_date", "c_datetime", "c_timestamp"}) {
                EXPECT_TRUE(dates.FieldByName(column)->IsNull()) << column << " row " << id;
                EXPECT_EQ(dates.FieldByName(column)->AsString(), "") << column << " row " << id;
                EXPECT_FALSE(dates.FieldByName(column)->AsDateTime().isValid());
            }
        }
    }
    TUniQuery valid;
    OpenRow(valid, 5, false);
    EXPECT_EQ(valid.FieldByName("c_datetime6")->AsString(), "2020-01-01 00:00:00.000001");
}

TEST_F(DacMysqlTypes, NarrowTextTypesWithoutUnicode) {
    // UseUnicode is set between Disconnect and Connect so that the new session opens with it.
    Connection.Disconnect();
    Connection.SpecificOptions.SetValues("UseUnicode", "False");
    Connection.Connect();
    TUniQuery query;
    OpenRow(query, 1, false);
    EXPECT_EQ(query.FieldByName("c_varchar")->DataType(), ftString);
    EXPECT_EQ(query.FieldByName("c_char")->DataType(), ftFixedChar);
    EXPECT_EQ(query.FieldByName("c_text")->DataType(), ftMemo);
    // Text columns report narrow types, yet the value still decodes to the same Unicode text.
    EXPECT_EQ(query.FieldByName("c_varchar")->AsString(), "Grüße 😀 \\ 'q'");
}

TEST_F(DacMysqlTypes, FixedCharsAreTrimmedOnlyWhenAsked) {
    // The server now pads CHAR(10) values to ten characters; by default the field trims them back
    // to "ab".
    Exec("SET SESSION sql_mode = 'PAD_CHAR_TO_FULL_LENGTH'");
    TUniQuery query;
    OpenRow(query, 1, false);
    EXPECT_EQ(query.FieldByName("c_char")->AsString(), "ab");
    query.Options.TrimFixedChar = false;
    // The option takes effect on the next read without reopening, exposing the eight padding
    // spaces.
    EXPECT_EQ(query.FieldByName("c_char")->AsString(), "ab        ");
}
