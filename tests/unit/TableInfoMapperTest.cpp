/*
 * Tests how TTableInfoMapper rewrites a TTableInfo in place when a table moves between database
 * kinds. It maps field types, simplifies and converts default values, drops indexes on large-text
 * columns and fills primary keys. MysqlSource builds one shared MySQL fixture whose defaults cover
 * quoted, bit, NULL and clock forms. Each test calls MapInfo(info, source, dest) and then checks
 * the resulting name=value lists. TLogCapture checks the debug and info lines that each conversion
 * step writes.
 */
#include "model/UTableInfo.h"
#include "statements/UTableInfoMapper.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {
// A MySQL table as the MySQL dictionary describes it.
TTableInfo MysqlSource() {
    // FieldTypes entries keep the whole "NAME=type" text, the same form that Items() returns
    // later; only the part before '=' goes into FieldNames.
    TTableInfo info;
    info.SchemaName = "shop";
    info.TableName = "items";
    const QStringList columns = {"ID=int",  "NAME=varchar(50)", "NOTE=text", "FLAG=bit",
                                 "QTY=int", "CODE=varchar(10)", "LEFT_=int", "MADE=datetime"};
    for (const QString& column : columns) {
        info.FieldNames.Add(column.section('=', 0, 0));
        info.FieldTypes.Add(column);
    }
    // "-1" is the flag value read as true; AutoIncrementFields on ID is what later makes ID the
    // primary key.
    info.AutoIncrementFields.SetValues("ID", "-1");
    info.FieldNotNull.SetValues("NAME", "-1");
    info.DefaultValues.SetValues("FLAG", "b'1'");
    info.DefaultValues.SetValues("QTY", "\"7\"");
    // Both spellings of NULL are present so that the mapper's handling of case can be checked on
    // CODE and LEFT_.
    info.DefaultValues.SetValues("CODE", "NULL");
    info.DefaultValues.SetValues("LEFT_", "null");
    info.DefaultValues.SetValues("MADE", "current_timestamp()");
    // NOTE is a text column, so this unique index is expected to be removed by the mapping.
    info.IndexFields.SetValues("uq_note", "NOTE");
    info.IndexKinds.SetValues("uq_note", "UNIQUE");
    info.IndexFields.SetValues("ix_name_code", "NAME,CODE");
    info.IndexKinds.SetValues("ix_name_code", "NON_UNIQUE");
    return info;
}
} // namespace

// SimplifyDefaultValue removes wrappers and keeps the bare value. For example, "((0))" loses both
// layers of parentheses and becomes "0", a doubled quote inside quotes becomes one quote, a "::"
// cast suffix is cut off, and a nextval sequence default becomes empty. Function calls are kept
// and outer spaces are trimmed.
TEST(TableInfoMapper, SimplifyDefaultValue) {
    const std::pair<QString, QString> cases[] = {
        {"('abc')", "abc"},
        {"((0))", "0"},
        {"N'x'", "x"},
        {"'it''s'", "it's"},
        {"'abc'::character varying", "abc"},
        {"nextval('items_id_seq'::regclass)", ""},
        {"0::numeric", "0"},
        {"current_timestamp()", "current_timestamp()"},
        {" uuid() ", "uuid()"},
        {"plain", "plain"},
    };
    // The input value is printed with any failure so the failing case can be found.
    for (const auto& [value, simple] : cases) {
        EXPECT_EQ(TTableInfoMapper::SimplifyDefaultValue(value), simple) << value.toStdString();
    }
}

// Columns whose values the plain mapping cannot hold: bits beyond one, fractions of a second.
TEST(TableInfoMapper, MysqlWidthsOracleMustKeep) {
    TTableInfo info;
    info.TableName = "wide";
    for (const QString& column : {QStringLiteral("MASK=bit(8)"), QStringLiteral("STAMP=datetime(6)")}) {
        info.FieldNames.Add(column.section('=', 0, 0));
        info.FieldTypes.Add(column);
    }
    info.DefaultValues.SetValues("MASK", "b'101'");
    TTableInfoMapper mapper;
    mapper.MapInfo(info, "MySQL", "Oracle");
    // bit(8) can hold up to 255, which is three decimal digits, hence number(3,0). datetime(6)
    // becomes timestamp(6), so the six fractional digits are kept.
    EXPECT_EQ(info.FieldTypes.Items(), QStringList({"MASK=number(3,0)", "STAMP=timestamp(6)"}));
    EXPECT_EQ(info.DefaultValues.Values("MASK"), "5");
}

TEST(TableInfoMapper, MysqlToOracle) {
    TTableInfo info = MysqlSource();
    TTableInfoMapper mapper;
    TLogCapture log;
    mapper.MapInfo(info, "MySQL", "Oracle");
    // The mapping turns varchar(n) into nvarchar2(n), text into nclob, bit into number(1), int
    // into number and datetime into date.
    EXPECT_EQ(info.FieldTypes.Items(),
              QStringList({"ID=number", "NAME=nvarchar2(50)", "NOTE=nclob", "FLAG=number(1)", "QTY=number",
                           "CODE=nvarchar2(10)", "LEFT_=number", "MADE=date"}));
    EXPECT_EQ(info.DefaultValues.Values("FLAG"), "1");
    EXPECT_EQ(info.DefaultValues.Values("QTY"), "7");
    // The literal NULL default is dropped rather than carried over as text.
    EXPECT_FALSE(info.DefaultValues.HasName("CODE"));
    EXPECT_FALSE(info.DefaultValues.HasName("LEFT_")); // number holds no "int"
    EXPECT_EQ(info.DefaultValues.Values("MADE"),
              "current_timestamp()"); // a date column: the clock default by type
    // The text column loses its unique index; the auto-increment column becomes the key.
    EXPECT_EQ(info.IndexKinds.Items(), QStringList({"ix_name_code=NON_UNIQUE"}));
    EXPECT_EQ(info.IndexFields.Items(), QStringList({"ix_name_code=NAME,CODE"}));
    // NOTE is listed with the value false ahead of ID, which gets -1 from its auto-increment flag.
    EXPECT_EQ(info.PrimaryKeyFields.Items(), QStringList({"NOTE=false", "ID=-1"}));

    // The fixture sets exactly five defaults (FLAG, QTY, CODE, LEFT_, MADE), so there is one
    // simplify line for each.
    EXPECT_EQ(log.LinesStartingWith("TTableInfoMapper.SimplifyDefaultValue").size(), 5);
    EXPECT_TRUE(log.Lines().contains("[debug]\tTTableInfoMapper.SimplifyDefaultValue: \"7\" => \"7\""));
    EXPECT_TRUE(
        log.Lines().contains("[debug]\tTTableInfoMapper.ConvertDefaultValuesBySourceDBType: \"7\" => 7"));
    EXPECT_TRUE(
        log.Lines().contains("[debug]\tTTableInfoMapper.ConvertDefaultValuesBySourceDBType: b'1' => 1"));
    // The destination step turns NULL into an empty value, which is why CODE then has no default
    // at all.
    EXPECT_TRUE(log.Lines().contains("[debug]\tTTableInfoMapper.ConvertDefaultValuesByDestDBType: NULL => "));
    EXPECT_TRUE(log.Lines().contains(
        "[info]\tTDBFieldTypeMap.ConvertType: MySQL varchar(50) => Oracle nvarchar2(50)"));
}

TEST(TableInfoMapper, OracleToMysqlDefaultsAndLobIndexes) {
    TTableInfo info;
    const QStringList columns = {"A=number(10,0)", "B=clob",         "C=date",
                                 "D=timestamp(6)", "E=timestamp(3)", "F=varchar2(10)"};
    for (const QString& column : columns) {
        info.FieldNames.Add(column.section('=', 0, 0));
        info.FieldTypes.Add(column);
    }
    info.DefaultValues.SetValues("A", "NULL");
    info.DefaultValues.SetValues("B", "'x'");
    info.DefaultValues.SetValues("C", "sysdate");
    info.DefaultValues.SetValues("D", "systimestamp");
    info.DefaultValues.SetValues("E", "systimestamp");
    info.DefaultValues.SetValues("F", "'abc' ");
    info.IndexFields.SetValues("IX_B", "B");
    info.IndexKinds.SetValues("IX_B", "NON_UNIQUE");
    info.PrimaryKeyFields.SetValues("A", "-1");
    TTableInfoMapper mapper;
    // The destination is spelled "Mysql" here and types are still mapped, so this spelling is
    // accepted.
    mapper.MapInfo(info, "Oracle", "Mysql");
    // number(10,0) becomes bigint, clob becomes longtext and date becomes datetime. Both timestamp
    // precisions collapse to a plain timestamp.
    EXPECT_EQ(info.FieldTypes.Items(), QStringList({"A=bigint", "B=longtext", "C=datetime", "D=timestamp",
                                                    "E=timestamp", "F=varchar(10)"}));
    // int type: "null" becomes 0; text and datetime lose theirs; two timestamps lose theirs.
    EXPECT_EQ(info.DefaultValues.Items(), QStringList({"A=0", "F=abc"}));
    // IX_B covers only the clob column B, so both index lists end up empty, not just the entry for
    // B.
    EXPECT_TRUE(info.IndexKinds.IsEmpty());
    EXPECT_TRUE(info.IndexFields.IsEmpty());
    EXPECT_EQ(info.PrimaryKeyFields.Values("A"), "-1");
}

// With the same source and destination, types and defaults stay exactly as given, including the
// quotes, bit literal and NULL. Index pruning still runs.
TEST(TableInfoMapper, SameTypeCopyKeepsDefaults) {
    TTableInfo info = MysqlSource();
    TTableInfoMapper mapper;
    mapper.MapInfo(info, "Mysql", "Mysql");
    EXPECT_EQ(info.FieldTypes.Items(), MysqlSource().FieldTypes.Items());
    EXPECT_EQ(info.DefaultValues.Values("FLAG"), "b'1'");
    EXPECT_EQ(info.DefaultValues.Values("CODE"), "NULL");
    EXPECT_EQ(info.DefaultValues.Values("QTY"), "\"7\"");
    EXPECT_FALSE(info.IndexKinds.HasName("uq_note")); // a text index cannot be created in MySQL either
    EXPECT_EQ(info.PrimaryKeyFields.Values("ID"), "-1");
}
