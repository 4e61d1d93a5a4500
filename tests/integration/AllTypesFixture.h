/*
 * Two SQL texts to be run in order on a MySQL connection. AllTypesTable creates all_types with one
 * column per type kind and utf8mb4 text. AllTypesRows fills it with five rows in a single INSERT,
 * which fails unless the table already exists.
 */
#pragma once
// The MySQL table with every column kind, read by the tests that copy it into MySQL and into Oracle.

// Every column kind MySQL has, with extremes, NULLs, empty and quoted texts, non-ASCII text and bytes.
inline const char* const AllTypesTable =
    "CREATE TABLE all_types (id INT PRIMARY KEY, ti TINYINT, tu TINYINT UNSIGNED, si SMALLINT, "
    "mi MEDIUMINT, i INT, iu INT UNSIGNED, bi BIGINT, bu BIGINT UNSIGNED, de DECIMAL(20,6), fl FLOAT, "
    "db DOUBLE, bt BIT(8), bo BOOLEAN, d DATE, dt DATETIME(6), ts TIMESTAMP(3) NULL DEFAULT NULL, "
    "tm TIME, yr YEAR, ch CHAR(10), vc VARCHAR(100), tt TINYTEXT, tx TEXT, mt MEDIUMTEXT, lt LONGTEXT, "
    "bl BLOB, mb MEDIUMBLOB, bn BINARY(4), vb VARBINARY(20), en ENUM('a','b c','日本'), "
    "st SET('x','y','z'), js JSON) CHARACTER SET utf8mb4";
// Row 1 holds the upper ends (the largest integers, TIMESTAMP's last second in 2038, YEAR 2155).
// Row 2 holds the lower ends and empty values (TIME -838:59:59, YEAR 1901). Row 3 leaves the
// columns after id NULL. Row 4 tests quoting and escapes (doubled quotes, a backslash, CR LF) and
// non-ASCII text. Row 5 holds texts that read like NULL markers.
inline const char* const AllTypesRows =
    "INSERT INTO all_types VALUES "
    "(1, 127, 255, 32767, 8388607, 2147483647, 4294967295, 9223372036854775807, 18446744073709551615, "
    "99999999999999.999999, 3.5, 12345.6789012345, b'11111111', 1, '9999-12-31', "
    "'2024-02-29 23:59:59.123456', '2038-01-19 03:14:07.999', '23:59:59', 2155, 'abc', 'plain', 't', "
    "'text', 'medium', 'long', x'00FF80', 'mb', x'01020304', x'00', 'a', 'x,z', '{\"k\": [1, \"v\"]}'),"
    "(2, -128, 0, -32768, -8388608, -2147483648, 0, -9223372036854775808, 0, -99999999999999.999999, "
    "-0.25, -1e-10, b'0', 0, '1000-01-01', '1000-01-01 00:00:00.000001', '1970-01-01 00:00:01.000', "
    "'-838:59:59', 1901, '', '', '', '', '', '', '', '', x'00000000', '', 'b c', '', '[]'),"
    "(3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
    "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
    "(4, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, b'1010', 1, '2000-02-29', '2000-02-29 12:00:00', "
    "'2000-02-29 12:00:00.050', '00:00:00', 2000, 'Grüße', 'O''Brien \"q\" \\\\ back', 'Null', "
    "'line one\\r\\nline two', 'Grüße 日本 😀', 'ä', 'it''s', x'0D0A', x'FFFFFFFF', x'27225C', '日本', "
    "'y', '\"ä\"'),"
    "(5, 5, 5, 5, 5, 5, 5, 5, 5, 0.5, 1e20, 1e300, b'1', 0, '2024-01-02', '2024-01-02 03:04:05', "
    "'2024-01-02 03:04:05.000', '12:34:56', 2024, 'N/A', '-', '(NULL)', 'NULL', '--', ' lead', "
    "'5', '6', x'20202020', x'7E', 'a', 'x,y,z', '{\"a\": null}')";
