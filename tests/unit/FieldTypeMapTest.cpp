/*
 * Checks how TDBFieldTypeMap turns column types of one database into those of another, and which
 * column type TFieldKindTypeMap gives for each field kind. Convert builds a new map for each call,
 * sets the source and destination names and converts one type. ConvertTypes works on NAME=type
 * lists and logs each conversion, so those tests capture the log and compare its info and warn
 * lines. WriteConfig writes a config file under a temporary home and reloads the settings, so the
 * default field type it sets is used by the lookups after it.
 */
#include "core/UConfigIni.h"
#include "model/UDBFieldTypeMap.h"
#include "model/UFieldKindTypeMap.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// A new map on every call means no source or destination name is left over from an earlier case.
QString Convert(const QString& from, const QString& to, const QString& type) {
    TDBFieldTypeMap map;
    map.SetSourceDBType(from);
    map.SetDestDBType(to);
    return map.ConvertType(type);
}

// The folder is made first because a fresh temporary home need not have it; Reload makes the new
// DefaultFieldType take effect for the GetFieldType calls that follow it in the last test.
void WriteConfig(const TTempConfigHome& home, const QString& text) {
    QDir().mkpath(home.Path() + "/Pendrake");
    QFile file(home.Path() + "/Pendrake/config.ini");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    TConfigIni::Reload();
}
} // namespace

TEST(DBFieldTypeMap, MysqlToOracle) {
    // Bit widths become a digit count: bit(8) holds at most 255, 3 digits, so number(3,0), and
    // bit(64) holds at most 18446744073709551615, 20 digits, so number(20,0), while bit and bit(1)
    // become number(1). Varchar lengths up to 2000 stay nvarchar2 and 2001 becomes nclob; char
    // with no length or a length of 0, and a length that is not a number, fall back to 255.
    // Datetime with a nonzero fraction keeps it as timestamp(6), and datetime(0) is a plain date.
    const std::pair<QString, QString> cases[] = {
        {"bigint", "number"},
        {"int", "number"},
        {"mediumint", "number"},
        {"smallint", "number"},
        {"tinyint", "number"},
        {"year", "number"},
        {"set(7)", "nvarchar2(7)"},
        {"real", "number"},
        {"double", "number"},
        {"float", "number"},
        {"decimal(10,2)", "number(10,2)"},
        {"numeric(18,0)", "number(18,0)"},
        {"bit", "number(1)"},
        {"bit(1)", "number(1)"},
        {"bit(8)", "number(3,0)"},
        {"bit(64)", "number(20,0)"},
        {"bool", "number(1)"},
        {"boolean", "number(1)"},
        {"char(10)", "nchar(10)"},
        {"char", "nchar(255)"},
        {"char(0)", "nchar(255)"},
        {"varchar(50)", "nvarchar2(50)"},
        {"varchar(2000)", "nvarchar2(2000)"},
        {"varchar(2001)", "nclob"},
        {"enum(12)", "nvarchar2(12)"},
        {"varchar(abc)", "nvarchar2(255)"},
        {"text", "nclob"},
        {"tinytext", "nclob"},
        {"mediumtext", "nclob"},
        {"longtext", "nclob"},
        {"blob", "blob"},
        {"tinyblob", "blob"},
        {"mediumblob", "blob"},
        {"longblob", "blob"},
        {"binary(16)", "raw(16)"},
        {"set", "nvarchar2(255)"},
        {"varbinary(200)", "raw(200)"},
        {"date", "date"},
        {"datetime", "date"},
        {"datetime(6)", "timestamp(6)"},
        {"datetime(0)", "date"},
        {"time", "date"},
        {"time(3)", "date"},
        {"timestamp", "timestamp"},
        {"json", "nclob"},
        {"geometry", "varchar2(255)"},
        {" VARCHAR(5) ", "nvarchar2(255)"}, // upper case: no suffix kept
    };
    // The source type is streamed after a failed check so the output shows which case went wrong.
    for (const auto& [source, target] : cases) {
        EXPECT_EQ(Convert("MySQL", "Oracle", source), target) << source.toStdString();
    }
}

TEST(DBFieldTypeMap, OracleToMysql) {
    // A scale of 0 gives bigint, and so does number(,) with both parts empty; number with no size
    // gives decimal, and varchar2(30000) is past what stays varchar, so it becomes text.
    const std::pair<QString, QString> cases[] = {
        {"number(10,0)", "bigint"},  {"number(,)", "bigint"},         {"number(10,2)", "decimal(10,2)"},
        {"number", "decimal"},       {"varchar2(30)", "varchar(30)"}, {"nvarchar2(40)", "nvarchar(40)"},
        {"varchar2(30000)", "text"}, {"timestamp(6)", "timestamp"},   {"date", "datetime"},
        {"clob", "longtext"},        {"long raw", "longblob"},        {"raw(16)", "binary(16)"},
        {"binary_double", "double"}, {"xmltype", "varchar(255)"},
    };
    for (const auto& [source, target] : cases) {
        EXPECT_EQ(Convert("Oracle", "Mysql", source), target) << source.toStdString();
    }
}

// The first check shows that the source name is matched in any case ("Mysql" against "MySQL"); an
// unknown source name gives an empty type, not an error.
TEST(DBFieldTypeMap, UnknownDatabaseGivesEmptyTypes) {
    EXPECT_EQ(Convert("Mysql", "Oracle", "int"), "number");
    TDBFieldTypeMap map;
    map.SetSourceDBType("Informix");
    map.SetDestDBType("Oracle");
    EXPECT_EQ(map.ConvertType("int"), "");
}

// ConvertTypes keeps each NAME= part and converts only the type after it, logging one
// tab-separated info line per column that names both databases as they were set.
TEST(DBFieldTypeMap, ConvertTypesLogsAndAdjusts) {
    TDBFieldTypeMap map;
    map.SetSourceDBType("MySQL");
    map.SetDestDBType("Oracle");
    TStringList types({"ID=int", "NAME=varchar(50)"});
    TLogCapture log;
    const TStringList result = map.ConvertTypes(types);
    EXPECT_EQ(result.Items(), QStringList({"ID=number", "NAME=nvarchar2(50)"}));
    EXPECT_EQ(log.Lines(), QStringList({"[info]\tTDBFieldTypeMap.ConvertType: MySQL int => Oracle number",
                                        "[info]\tTDBFieldTypeMap.ConvertType: MySQL varchar(50) => Oracle "
                                        "nvarchar2(50)"}));

    // To MySQL, long varchars adding up beyond 20000 become text.
    map.SetSourceDBType("Oracle");
    // Ten varchar2(2100) columns add up to 21000, beyond 20000, so every one of them ends as text,
    // not only the ones past the limit.
    map.SetDestDBType("Mysql");
    TStringList wide;
    for (int i = 0; i < 10; ++i) {
        wide.Add(QStringLiteral("C%1=varchar2(2100)").arg(i));
    }
    const TStringList converted = map.ConvertTypes(wide);
    for (const QString& item : converted.Items()) {
        EXPECT_TRUE(item.endsWith("=text")) << item.toStdString();
    }
}

// Oracle allows 38 digits, so decimal(38,10) keeps its size; decimal(65,30) and decimal(40) lose
// it and become plain number, and the warning names the column with its converted number(...)
// size.
TEST(DBFieldTypeMap, DecimalsWiderThanOracleBecomePlainNumberWithAWarning) {
    TDBFieldTypeMap map;
    map.SetSourceDBType("MySQL");
    map.SetDestDBType("Oracle");
    TLogCapture log;
    const TStringList result =
        map.ConvertTypes(TStringList({"WIDE=decimal(65,30)", "EDGE=decimal(38,10)", "WHOLE=decimal(40)"}));
    EXPECT_EQ(result.Items(), QStringList({"WIDE=number", "EDGE=number(38,10)", "WHOLE=number"}));
    EXPECT_EQ(log.Lines().filter("[warn]"),
              QStringList(
                  {"[warn]\tColumn WIDE: number(65,30) is wider than Oracle's 38 digits; created as number",
                   "[warn]\tColumn WHOLE: number(40) is wider than Oracle's 38 digits; created as number"}));
}

// With the same database on both sides only fixes are made: number(,) loses its empty size, and on
// MySQL enum and set become varchar of the same length, while sizes that fit are copied as they
// are.
TEST(DBFieldTypeMap, SameTypeCopyOnlyFixes) {
    TDBFieldTypeMap map;
    map.SetSourceDBType("Oracle");
    map.SetDestDBType("Oracle");
    TStringList types({"A=number(,)", "B=number(10,0)", "C=varchar2(5000)"});
    EXPECT_EQ(map.ConvertTypes(types).Items(),
              QStringList({"A=number", "B=number(10,0)", "C=varchar2(5000)"}));
    map.SetSourceDBType("Mysql");
    map.SetDestDBType("Mysql");
    TStringList mysql({"e=enum(5)", "s=set(3)", "v=varchar(30000)"});
    EXPECT_EQ(map.ConvertTypes(mysql).Items(),
              QStringList({"e=varchar(5)", "s=varchar(3)", "v=varchar(30000)"}));
}

// With no database set, every kind gives an empty type.
TEST(FieldKindTypeMap, KindsAndDefaultSetting) {
    TTempConfigHome home;
    TFieldKindTypeMap map;
    EXPECT_EQ(map.GetFieldType("ftString"), "");
    map.SetDBType("Oracle");
    // Kinds without their own entry, such as ftSmallint and ftFMTBcd, fall back to varchar2(255).
    const std::pair<QString, QString> oracle[] = {
        {"ftInteger", "number"},      {"ftLargeint", "number"},      {"ftBytes", "blob"},
        {"ftBoolean", "number(1)"},   {"ftString", "varchar2(255)"}, {"ftDateTime", "date"},
        {"ftTime", "date"},           {"ftFloat", "number"},         {"ftWideString", "nvarchar2(255)"},
        {"ftMemo", "clob"},           {"ftTimeStamp", "timestamp"},  {"ftSmallint", "varchar2(255)"},
        {"ftFMTBcd", "varchar2(255)"}};
    for (const auto& [kind, type] : oracle) {
        EXPECT_EQ(map.GetFieldType(kind), type) << kind.toStdString();
    }
    map.SetDBType("MySQL");
    EXPECT_EQ(map.GetFieldType("ftBoolean"), "boolean");
    EXPECT_EQ(map.GetFieldType("ftBlob"), "longblob");
    EXPECT_EQ(map.GetFieldType("ftSmallint"), "varchar(255)");

    // After the setting is written, only ftString takes varchar(100); ftWideString and the
    // fallback for ftSmallint stay varchar(255).
    WriteConfig(home, "[DBImport]\nDefaultFieldType=varchar(100)\n");
    EXPECT_EQ(map.GetFieldType("ftString"), "varchar(100)");
    EXPECT_EQ(map.GetFieldType("ftWideString"), "varchar(255)");
    EXPECT_EQ(map.GetFieldType("ftSmallint"), "varchar(255)");
}
