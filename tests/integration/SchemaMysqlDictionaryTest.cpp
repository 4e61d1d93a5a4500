/*
 * Checks the MySQL dictionary against the fixture schema. It covers table descriptions with types,
 * flags, defaults, keys and indexes; the lists of schemas, tables and views; the SQL texts the
 * dictionary builds; raw server types; names containing quotes; and the generic description
 * inherited from the base classes. Expected values are name=value lists compared with the Items()
 * of the dictionary's results, and Flags expands a list of names into =-1 and =0 entries. Several
 * tests capture the log to check which implementation answered and which SQL it ran.
 */
#include "integration/SchemaFixture.h"
#include "logon/UUniDBDictionary.h"
#include "model/UDBHelper.h"
#include "model/UTableInfo.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"

namespace {
// Columns of all_types in the order of their CREATE TABLE; the dictionary must return them in that
// order.
const QStringList AllTypesColumns = {
    "id",          "c_tinyint",    "c_smallint", "c_mediumint", "c_int",        "c_bigint",   "c_decimal",
    "c_numeric",   "c_float",      "c_double",   "c_bit",       "c_bool",       "c_char",     "c_varchar",
    "c_binary",    "c_varbinary",  "c_tinytext", "c_text",      "c_mediumtext", "c_longtext", "c_tinyblob",
    "c_blob",      "c_mediumblob", "c_longblob", "c_enum",      "c_set",        "c_date",     "c_datetime",
    "c_timestamp", "c_time",       "c_year",     "c_json",      "c_nulltext"};

// Types as the dictionary reports them, without display widths: NUMERIC reads as decimal, BOOL as
// tinyint and JSON as longtext.
const QStringList AllTypesTypes = {"id=int",
                                   "c_tinyint=tinyint",
                                   "c_smallint=smallint",
                                   "c_mediumint=mediumint",
                                   "c_int=int",
                                   "c_bigint=bigint",
                                   "c_decimal=decimal(10,2)",
                                   "c_numeric=decimal(18,0)",
                                   "c_float=float",
                                   "c_double=double",
                                   "c_bit=bit",
                                   "c_bool=tinyint",
                                   "c_char=char(10)",
                                   "c_varchar=varchar(50)",
                                   "c_binary=binary(16)",
                                   "c_varbinary=varbinary(200)",
                                   "c_tinytext=tinytext",
                                   "c_text=text",
                                   "c_mediumtext=mediumtext",
                                   "c_longtext=longtext",
                                   "c_tinyblob=tinyblob",
                                   "c_blob=blob",
                                   "c_mediumblob=mediumblob",
                                   "c_longblob=longblob",
                                   "c_enum=enum(3)",
                                   "c_set=set(3)",
                                   "c_date=date",
                                   "c_datetime=datetime",
                                   "c_timestamp=timestamp",
                                   "c_time=time",
                                   "c_year=year",
                                   "c_json=longtext",
                                   "c_nulltext=varchar(10)"};

// Defaults in their plain form: literals unquoted, "no default" absent.
const QStringList AllTypesDefaults = {"c_tinyint=1",
                                      "c_smallint=-2",
                                      "c_int=42",
                                      "c_decimal=1.50",
                                      "c_bit=b'1'",
                                      "c_bool=0",
                                      "c_char=ab",
                                      "c_varchar=it's a \\ test",
                                      "c_enum=bb",
                                      "c_date=2020-01-31",
                                      "c_datetime=current_timestamp()",
                                      "c_time=10:05:07",
                                      "c_nulltext=NULL"};

// Marks each name true (=-1) or false (=0), keeping the order of names. For example,
// Flags({"a","b"}, {"b"}) gives {"a=0","b=-1"}.
QStringList Flags(const QStringList& names, const QStringList& trueNames) {
    QStringList flags;
    for (const QString& name : names) {
        flags.append(name + (trueNames.contains(name) ? "=-1" : "=0"));
    }
    return flags;
}

// A dictionary that keeps the generic metadata reading of the base classes.
class TGenericDictionary : public TUniDBDictionary {
public:
    // Only these two are replaced, with empty results; table, field and type lookups keep the base
    // classes' code.
    QStringList GetSchemas() override { return {}; }
    QString GetDefaultSchema() override { return {}; }
};
} // namespace

TEST_F(SchemaMysqlTest, DescribesEveryColumnTypeKeyAndIndex) {
    TLogCapture log;
    const auto info = Dictionary->GetTableInfo(FixtureSchema, "all_types");
    // Exactly one log line, and it names the MySQL dictionary's own GetTableInfo.
    EXPECT_EQ(log.Lines(),
              QStringList({"[info]\tTMysqlDBDictionary.GetTableInfo: " + FixtureSchema + ".all_types"}));
    EXPECT_EQ(info->SchemaName, FixtureSchema);
    EXPECT_EQ(info->TableName, "all_types");
    EXPECT_EQ(info->FieldNames.Items(), AllTypesColumns);
    EXPECT_EQ(info->FieldTypes.Items(), AllTypesTypes);
    EXPECT_EQ(info->FieldNotNull.Items(), Flags(AllTypesColumns, {"id", "c_tinyint", "c_varchar"}));
    EXPECT_EQ(info->AutoIncrementFields.Items(), Flags(AllTypesColumns, {"id"}));
    // c_nulltext's default is the text NULL and is listed, while columns without a default have no
    // entry at all.
    EXPECT_EQ(info->DefaultValues.Items(), AllTypesDefaults);
    EXPECT_EQ(info->PrimaryKeyFields.Items(), QStringList({"id=-1"}));
    // In the server's order (the storage engine lists unique indexes first).
    EXPECT_EQ(info->IndexFields.Items(),
              QStringList({"uq_varchar=c_varchar", "uq_multi=c_char,c_date", "uq_text=c_text",
                           "ix_bigint=c_bigint", "ix_multi=c_int,c_smallint"}));
    EXPECT_EQ(info->IndexKinds.Items(), QStringList({"uq_varchar=UNIQUE", "uq_multi=UNIQUE", "uq_text=UNIQUE",
                                                     "ix_bigint=NON_UNIQUE", "ix_multi=NON_UNIQUE"}));

    const auto composite = Dictionary->GetTableInfo(FixtureSchema, "composite");
    EXPECT_EQ(composite->FieldTypes.Items(), QStringList({"a=int", "b=varchar(20)", "note=varchar(100)"}));
    EXPECT_EQ(composite->PrimaryKeyFields.Items(), QStringList({"a=-1", "b=-1"}));
    // The MySQL dictionary lists no index for composite, whose only key is its primary key and is
    // reported through PrimaryKeyFields. The generic reading below lists that key as PRIMARY.
    EXPECT_TRUE(composite->IndexFields.IsEmpty());
    EXPECT_EQ(composite->AutoIncrementFields.Items(), QStringList({"a=0", "b=0", "note=0"}));
}

TEST_F(SchemaMysqlTest, ListsSchemasTablesViewsAndNames) {
    EXPECT_TRUE(Dictionary->GetSchemas().contains(FixtureSchema));
    EXPECT_TRUE(Dictionary->GetSchemas().contains("information_schema"));
    EXPECT_EQ(Dictionary->GetDefaultSchema(), Server.database);
    EXPECT_EQ(Dictionary->GetTableNames(FixtureSchema), QStringList({"all_types", "composite", "it's"}));
    EXPECT_EQ(Dictionary->GetViewNames(FixtureSchema), QStringList({"v_types"}));
    EXPECT_EQ(Dictionary->GetProviderName(), "MySQL");
    EXPECT_EQ(Dictionary->GetDatabaseName(), Server.database);
    EXPECT_FALSE(Dictionary->IsFileDatabase());
    EXPECT_EQ(Dictionary->GetConnectionCaption(),
              Server.user + "@" + Server.host + ":" + QString::number(Server.port) + ":" + Server.database);
    // Only single-column unique keys appear: the id primary key, uq_text and uq_varchar. Neither
    // uq_multi nor composite's two-column key adds anything.
    EXPECT_EQ(Dictionary->GetUniqueKeyFields(FixtureSchema, "all_types"),
              QStringList({"id", "c_text", "c_varchar"}));
    EXPECT_EQ(Dictionary->GetUniqueKeyFields(FixtureSchema, "composite"), QStringList());

    TLogCapture log;
    EXPECT_EQ(Dictionary->GetFieldNames(FixtureSchema, "all_types"), AllTypesColumns);
    EXPECT_EQ(Dictionary->GetFieldNames(FixtureSchema, "v_types"), QStringList({"id", "c_varchar"}));
    // A table that does not exist gives an empty list.
    EXPECT_EQ(Dictionary->GetFieldNames(FixtureSchema, "missing"), QStringList());
    // Field names come from a query that returns no rows because of where 1=0 and is read only for
    // its columns. The first log line belongs to the all_types call.
    EXPECT_EQ(log.Lines().first(), "[info]\tTDBDictionary.GetFieldNames: select * from `" + FixtureSchema +
                                       "`.`all_types` where 1=0");
    EXPECT_EQ(Dictionary->GetSelectAllSql(FixtureSchema, "composite"),
              "select * from `" + FixtureSchema + "`.`composite`");
    // An empty schema leaves just the quoted table name.
    EXPECT_EQ(Dictionary->GetCountSql("", "composite"), "select count(1) from `composite`");
    EXPECT_EQ(Dictionary->GetDropTableSql(FixtureSchema, "x"), "drop table `" + FixtureSchema + "`.`x`");
    EXPECT_TRUE(Dictionary->IsSimpleSelect("select * from t"));
}

TEST_F(SchemaMysqlTest, FieldTypesAsTheServerWritesThem) {
    TLogCapture log;
    const TStringList types = Dictionary->GetDBFieldTypes(FixtureSchema, "all_types");
    EXPECT_EQ(log.Lines(),
              QStringList({"[info]\tTMysqlDBDictionary.GetDBFieldTypes: " + FixtureSchema + ".all_types"}));
    // Raw server types keep display widths and enum and set members, unlike FieldTypes. Only these
    // are spot-checked, but the count must match all 33 columns.
    const QStringList some = {
        "id=int(11)",        "c_int=int(10) unsigned", "c_decimal=decimal(10,2)",     "c_bit=bit(1)",
        "c_bool=tinyint(1)", "c_varchar=varchar(50)",  "c_enum=enum('a','bb','ccc')", "c_set=set('x','y')",
        "c_year=year(4)"};
    for (const QString& item : some) {
        EXPECT_TRUE(types.Items().contains(item)) << item;
    }
    EXPECT_EQ(types.Count(), AllTypesColumns.size());
}

TEST_F(SchemaMysqlTest, QuotedTableNameIsDescribedAndCannotInject) {
    const auto info = Dictionary->GetTableInfo(FixtureSchema, "it's");
    EXPECT_EQ(info->FieldNames.Items(), QStringList({"x'y", "v"}));
    EXPECT_EQ(info->FieldTypes.Items(), QStringList({"x'y=int", "v=varchar(5)"}));
    EXPECT_EQ(info->PrimaryKeyFields.Items(), QStringList({"x'y=-1"}));
    EXPECT_EQ(Dictionary->GetDBFieldTypes(FixtureSchema, "it's").Items(),
              QStringList({"x'y=int(11)", "v=varchar(5)"}));
    EXPECT_EQ(Dictionary->GetFieldNames(FixtureSchema, "it's"), QStringList({"x'y", "v"}));

    // Names crafted to widen the condition find nothing instead of every table's columns.
    for (const QString& table :
         {QString("x' or '1'='1"), QString("x' or TABLE_NAME like '%"), QString("x\\' or 1=1 -- ")}) {
        EXPECT_TRUE(Dictionary->GetDBFieldTypes(FixtureSchema, table).IsEmpty()) << table;
        EXPECT_TRUE(Dictionary->GetTableInfo(FixtureSchema, table)->FieldNames.IsEmpty()) << table;
        // The same names used as the schema must also find nothing.
        EXPECT_TRUE(Dictionary->GetTableInfo(table, "all_types")->FieldNames.IsEmpty()) << table;
    }
}

TEST_F(SchemaMysqlTest, GenericMetadataDescription) {
    TGenericDictionary generic;
    // The generic dictionary works on the fixture's connection but reads it through the base class
    // code.
    generic.SetConnection(&Connection);
    TLogCapture log;
    const auto info = generic.GetTableInfo(FixtureSchema, "composite");
    // Only the base class's GetTableInfo line is checked; other logged lines are ignored.
    EXPECT_EQ(log.LinesStartingWith("TDBDictionary.GetTableInfo"),
              QStringList({"[info]\tTDBDictionary.GetTableInfo: " + FixtureSchema + ".composite"}));
    EXPECT_EQ(info->FieldTypes.Items(), QStringList({"a=int", "b=varchar(20)", "note=varchar(100)"}));
    EXPECT_EQ(info->FieldNotNull.Items(), QStringList({"a=-1", "b=-1", "note=0"}));
    // Unlike the MySQL dictionary, the generic reading reports the primary key as an index named
    // PRIMARY.
    EXPECT_EQ(info->IndexKinds.Items(), QStringList({"PRIMARY=UNIQUE"}));
    EXPECT_EQ(info->IndexFields.Items(), QStringList({"PRIMARY=a,b"}));
    // Values looks up an entry by name, here decimal(10,2) for c_decimal.
    EXPECT_EQ(generic.GetDBFieldTypes(FixtureSchema, "all_types").Values("c_decimal"), "decimal(10,2)");
    EXPECT_EQ(generic.GetTableNames(FixtureSchema), QStringList({"all_types", "composite", "it's"}));
}
