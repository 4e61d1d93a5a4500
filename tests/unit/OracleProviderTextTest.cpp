/*
 * Checks the Oracle provider's text helpers against tables of inputs and expected outputs. The
 * helpers cover building a connect string from a server entry, planning how each described column
 * is fetched and shown, formatting fetched numbers, dates and binary floats, and cutting a script
 * into statements. Each table row goes through its helper in a loop, and the row's input is
 * streamed into any failure message. Adding a case therefore means adding one row. Connect-string
 * errors are checked by the text of the EUniError that is thrown.
 */
#include "dac/UUniError.h"
#include "dac/oracle/UOracleConnectString.h"
#include "dac/oracle/UOracleScriptSplitter.h"
#include "dac/oracle/UOracleTypes.h"

#include <gtest/gtest.h>

using namespace oci;

TEST(OracleConnectString, DirectFormBecomesSidDescriptorWithServiceFallback) {
    struct Case {
        QString server;
        QString primary;
        QString fallback;
    };
    const Case cases[] = {
        {"ORCL", "ORCL", ""},
        {"  sales.example.com ", "sales.example.com", ""},
        {"dbhost:1521/orclpdb", "dbhost:1521/orclpdb", ""},
        {"(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=h)(PORT=1))(CONNECT_DATA=(SID=S)))",
         "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=h)(PORT=1))(CONNECT_DATA=(SID=S)))", ""},
        {"dbhost:1521:ORCL",
         "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=dbhost)(PORT=1521))(CONNECT_DATA=(SID=ORCL)))",
         "dbhost:1521/ORCL"},
        {" 10.0.0.7 : 1522 : orcl_2 ",
         "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=10.0.0.7)(PORT=1522))(CONNECT_DATA=(SID=orcl_2)))",
         "10.0.0.7:1522/orcl_2"},
        {"[::1]:1521:XE",
         "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=::1)(PORT=1521))(CONNECT_DATA=(SID=XE)))",
         "[::1]:1521/XE"},
    };
    for (const Case& c : cases) {
        const TOracleConnectString result = BuildOracleConnectString(c.server);
        EXPECT_EQ(result.Primary, c.primary) << qPrintable(c.server);
        EXPECT_EQ(result.ServiceFallback, c.fallback) << qPrintable(c.server);
    }
}

// Each entry has the three-part shape, but one part is unusable. The cases are a space or
// parenthesis in the host or SID, a non-numeric port, port 0 or 70000, or an empty host or SID.
// Each must throw.
TEST(OracleConnectString, RejectsPartsThatWouldChangeTheDescriptor) {
    for (const char* server : {"db host:1521:ORCL", "dbhost:port:ORCL", "dbhost:1521:OR)(CL", ":1521:ORCL",
                               "dbhost:70000:ORCL", "dbhost:1521:", "h(ost:1521:X", "dbhost:0:X"}) {
        try {
            BuildOracleConnectString(server);
            // Reached only when no exception was thrown.
            ADD_FAILURE() << "accepted " << server;
        } catch (const EUniError& e) {
            // Only the shape hint is checked, not the rest of the wording.
            EXPECT_TRUE(e.Message().contains("host:port:SID")) << qPrintable(e.Message());
        }
    }
}

// Each row gives a column's describe values and the unicode flag. It expects the field type, the
// fetch type (Dty) and the bytes reserved per value. NUMBER columns are all fetched as SQLT_CHR
// text, and the field type comes from precision and scale. Precision 9 with scale 0 gives
// ftInteger, and 18 gives ftLargeint. Precision 19, a nonzero scale, or precision 0 with scale
// -127 gives ftFMTBcd. Precision 126 with scale -127 gives ftFloat.
TEST(OracleTypes, ColumnsMapToFieldTypesAndFetchForms) {
    struct Case {
        ub2 type;
        sb2 precision;
        sb1 scale;
        ub1 form;
        ub2 charSize;
        bool unicode;
        TFieldType field;
        ub2 dty;
        std::size_t valueSize;
    };
    // Character columns reserve four bytes per character, so CharSize 10 gives 40 and 3 gives 12.
    // VARCHAR is wide when the connection is unicode or the column uses the national form. CHAR in
    // the national form becomes ftFixedWideChar. Timestamps and LOBs reserve a pointer's size.
    const Case cases[] = {
        {SQLT_NUM, 9, 0, 1, 0, true, ftInteger, SQLT_CHR, 172},
        {SQLT_NUM, 18, 0, 1, 0, true, ftLargeint, SQLT_CHR, 172},
        {SQLT_NUM, 19, 0, 1, 0, true, ftFMTBcd, SQLT_CHR, 172},
        {SQLT_NUM, 10, 2, 1, 0, true, ftFMTBcd, SQLT_CHR, 172},
        {SQLT_NUM, 0, -127, 1, 0, true, ftFMTBcd, SQLT_CHR, 172},
        {SQLT_NUM, 126, -127, 1, 0, true, ftFloat, SQLT_CHR, 172},
        {SQLT_CHR, 0, 0, 1, 10, true, ftWideString, SQLT_CHR, 40},
        {SQLT_CHR, 0, 0, 1, 10, false, ftString, SQLT_CHR, 40},
        {SQLT_CHR, 0, 0, SQLCS_NCHAR, 10, false, ftWideString, SQLT_CHR, 40},
        {SQLT_AFC, 0, 0, 1, 3, false, ftFixedChar, SQLT_CHR, 12},
        {SQLT_AFC, 0, 0, SQLCS_NCHAR, 3, false, ftFixedWideChar, SQLT_CHR, 12},
        {SQLT_DAT, 0, 0, 1, 0, true, ftDateTime, SQLT_DAT, 7},
        {SQLT_TIMESTAMP, 0, 0, 1, 0, true, ftTimeStamp, SQLT_TIMESTAMP, sizeof(void*)},
        {SQLT_TIMESTAMP_TZ, 0, 0, 1, 0, true, ftTimeStampOffset, SQLT_TIMESTAMP_TZ, sizeof(void*)},
        {SQLT_TIMESTAMP_LTZ, 0, 0, 1, 0, true, ftTimeStamp, SQLT_TIMESTAMP_LTZ, sizeof(void*)},
        {SQLT_INTERVAL_DS, 0, 0, 1, 0, true, ftOraInterval, SQLT_CHR, 64},
        {SQLT_IBFLOAT, 0, 0, 1, 0, true, ftSingle, SQLT_BFLOAT, 4},
        {SQLT_IBDOUBLE, 0, 0, 1, 0, true, ftFloat, SQLT_BDOUBLE, 8},
        {SQLT_CLOB, 0, 0, SQLCS_NCHAR, 0, true, ftOraClob, SQLT_CLOB, sizeof(void*)},
        {SQLT_BLOB, 0, 0, 1, 0, true, ftOraBlob, SQLT_BLOB, sizeof(void*)},
        {SQLT_LNG, 0, 0, 1, 0, false, ftMemo, SQLT_LNG, 256 * 1024},
        {SQLT_LBI, 0, 0, 1, 0, true, ftBlob, SQLT_LBI, 256 * 1024},
        {SQLT_RDD, 0, 0, 1, 0, true, ftString, SQLT_CHR, 64},
    };
    for (const Case& c : cases) {
        // DataSize is 22 in every case, so the differing expected sizes cannot come from it.
        TOracleColumnInfo info;
        info.Name = "C";
        info.DataType = c.type;
        info.Precision = c.precision;
        info.Scale = c.scale;
        info.CharsetForm = c.form;
        info.CharSize = c.charSize;
        info.DataSize = 22;
        const TOracleFetchPlan plan = PlanOracleColumn(info, c.unicode);
        EXPECT_TRUE(plan.Supported) << c.type;
        EXPECT_EQ(plan.Field.DataType, c.field) << c.type << " " << c.precision << " " << int(c.scale);
        EXPECT_EQ(plan.Dty, c.dty) << c.type;
        EXPECT_EQ(plan.ValueSize, c.valueSize) << c.type;
    }
    // Here the described size does flow into the field: a 16-byte RAW gives a 16-byte ftVarBytes
    // field.
    TOracleColumnInfo raw;
    raw.DataType = SQLT_BIN;
    raw.DataSize = 16;
    EXPECT_EQ(PlanOracleColumn(raw, true).Field.DataType, ftVarBytes);
    EXPECT_EQ(PlanOracleColumn(raw, true).Field.Size, 16);
    // Object types are reported as unsupported through the plan, with no exception expected.
    TOracleColumnInfo object;
    object.DataType = SQLT_NTY;
    EXPECT_FALSE(PlanOracleColumn(object, true).Supported);
}

// Number text keeps every digit, and a zero is added before a bare decimal point. The 38-digit
// case passes through unchanged.
TEST(OracleTypes, ValueTextsKeepEveryDigitAndTheColumnsFraction) {
    EXPECT_EQ(NormalizeOracleNumber(".5"), "0.5");
    EXPECT_EQ(NormalizeOracleNumber("-.05"), "-0.05");
    EXPECT_EQ(NormalizeOracleNumber("12345678901234567890123456789012345678"),
              "12345678901234567890123456789012345678");
    EXPECT_EQ(NormalizeOracleNumber("-1.5"), "-1.5");

    const unsigned char date[7] = {120, 109, 3, 1, 15, 6, 10}; // 2009-03-01 14:05:09
    EXPECT_EQ(FormatOracleDate(DecodeOracleDate(date)), "2009-03-01 14:05:09");
    EXPECT_EQ(OracleDateToDateTime(DecodeOracleDate(date)), QDateTime(QDate(2009, 3, 1), QTime(14, 5, 9)));

    // The fields are, in order, year, month, day, hour, minute, second, nanoseconds and fraction
    // digits. The nanoseconds are cut to FractionDigits digits, so 123456789 prints .123456 with 6
    // digits and no fraction with 0.
    TOracleDateParts stamp{2024, 2, 29, 23, 59, 58, 123456789, 6};
    EXPECT_EQ(FormatOracleDate(stamp), "2024-02-29 23:59:58.123456");
    stamp.FractionDigits = 0;
    EXPECT_EQ(FormatOracleDate(stamp), "2024-02-29 23:59:58");
    stamp.FractionDigits = 9;
    // Both offset parts carry the sign. Hours -3 and minutes -30 print as -03:30 and give an
    // offset of -(10800 + 1800) = -12600 seconds.
    stamp.HasOffset = true;
    stamp.OffsetHours = -3;
    stamp.OffsetMinutes = -30;
    EXPECT_EQ(FormatOracleDate(stamp), "2024-02-29 23:59:58.123456789 -03:30");
    EXPECT_EQ(OracleDateToDateTime(stamp).offsetFromUtc(), -(3 * 3600 + 30 * 60));

    // Doubles and floats print without widening noise: 0.1 stays 0.1, large magnitudes use e+
    // notation, and 16777216 prints as a plain integer.
    EXPECT_EQ(FormatBinaryDouble(0.1), "0.1");
    EXPECT_EQ(FormatBinaryDouble(1e300), "1e+300");
    EXPECT_EQ(FormatBinaryFloat(0.1f), "0.1");
    EXPECT_EQ(FormatBinaryFloat(16777216.0f), "16777216");
}

// Statements are cut at semicolons and at lines holding only a slash. No cut happens inside
// quotes, q-quotes, double-quoted names, comments or PL/SQL blocks. Blocks keep their closing
// "END;", while plain statements lose the semicolon. Leading comments, trailing comments and empty
// pieces are dropped. A slash followed by more text on its line is division, not a cut.
TEST(OracleScript, SplitsAtSemicolonsAndSlashLinesOutsideQuotesAndBlocks) {
    struct Case {
        QString script;
        QStringList statements;
    };
    const Case cases[] = {
        {"select 1 from dual; select 2 from dual", {"select 1 from dual", "select 2 from dual"}},
        {"insert into t values ('a;b'); -- c;d\nupdate t set x = 'it''s; ok';",
         {"insert into t values ('a;b')", "update t set x = 'it''s; ok'"}},
        {"BEGIN\n  NULL;\nEND;\n/\nselect 1 from dual;", {"BEGIN\n  NULL;\nEND;", "select 1 from dual"}},
        {"create or replace procedure p is\nbegin\n  null;\nend;\n/\n",
         {"create or replace procedure p is\nbegin\n  null;\nend;"}},
        {"CREATE OR REPLACE EDITIONABLE PACKAGE BODY k AS END k;\r\n/\r\n",
         {"CREATE OR REPLACE EDITIONABLE PACKAGE BODY k AS END k;"}},
        {"create table t (a number)\n/\n", {"create table t (a number)"}},
        {"select q'[a;b]' from dual; select nq'{;}' from dual;",
         {"select q'[a;b]' from dual", "select nq'{;}' from dual"}},
        {"/* one; */ select 1 from dual; -- trailing", {"select 1 from dual"}},
        {"BEGIN\n  x := '\n/\n';\nEND;\n/", {"BEGIN\n  x := '\n/\n';\nEND;"}},
        {"select 4\n/ 2 from dual;", {"select 4\n/ 2 from dual"}},
        {"DECLARE\n  n NUMBER;\nBEGIN\n  n := 1;\nEND;", {"DECLARE\n  n NUMBER;\nBEGIN\n  n := 1;\nEND;"}},
        {"select \"a;b\" from t;;\n;", {"select \"a;b\" from t"}},
        {"-- only a comment\n", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitOracleScript(c.script), c.statements) << qPrintable(c.script);
    }
}
