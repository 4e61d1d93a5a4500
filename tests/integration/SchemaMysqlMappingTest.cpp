/*
 * Checks, against a live MySQL fixture schema, how the description of its all_types table is
 * carried to an Oracle table and to a same-type MySQL copy. The first test maps the fixture
 * dictionary's description through TTableInfoMapper and compares field types, defaults, index
 * kinds and key entries with literal lists. It then hands the result to TOracleTableCreator and
 * compares the statements with the fixture's expected ones. The second test creates copies in
 * CopySchema through TCreateDestTableCommand and rereads both sides through the same Dictionary.
 * It expects each copy to equal its source except for the entries that Replaced swaps in, and a
 * copy gets its indexes only when CreateIndexes follows CreateFromSourceTable.
 */
#include "core/UException.h"
#include "integration/SchemaFixture.h"
#include "logon/UUniSqlExecutor.h"
#include "model/UTableInfo.h"
#include "statements/UCreateDestTableCommand.h"
#include "statements/UTableInfoMapper.h"
#include "statements/oracle/UOracleTableCreator.h"
#include "support/QtPrinters.h"

namespace {
// Returns items with each "name=value" entry overwritten by the replacement whose text before its
// first '=' equals that name. Other entries keep their place and value, and a replacement that
// matches no entry adds nothing. Example: {"a=1", "b=2"} with {"b=9"} gives {"a=1", "b=9"}.
QStringList Replaced(QStringList items, const QStringList& replacements) {
    for (const QString& replacement : replacements) {
        // The '=' stays on the prefix so only whole names match: "c_int=" matches "c_int=x" but
        // not "c_integer=x".
        const QString name = replacement.section('=', 0, 0) + '=';
        for (QString& item : items) {
            // Every matching entry is replaced, so a name listed twice in items changes in both
            // places.
            if (item.startsWith(name)) {
                item = replacement;
            }
        }
    }
    return items;
}
} // namespace

TEST_F(SchemaMysqlTest, MapsTheFixtureToOracle) {
    TTableInfoMapper mapper;
    mapper.SetSourceDictionary(Dictionary);
    // The arguments are the source kind, schema and table, then the destination kind, schema and
    // table; the empty destination schema comes back unchanged as SchemaName.
    const auto info = mapper.Map("MySQL", FixtureSchema, "all_types", "Oracle", "", "ALL_TYPES");
    EXPECT_EQ(info->SchemaName, "");
    EXPECT_EQ(info->TableName, "ALL_TYPES");
    // In this list, integer, float, double and year kinds become plain number, while decimal and
    // numeric keep precision and scale. Character and binary kinds keep their lengths as nchar,
    // nvarchar2 and raw. Text and json become nclob and blobs become blob. Date, datetime and time
    // become date, and timestamp stays timestamp.
    EXPECT_EQ(info->FieldTypes.Items(), QStringList({"id=number",
                                                     "c_tinyint=number",
                                                     "c_smallint=number",
                                                     "c_mediumint=number",
                                                     "c_int=number",
                                                     "c_bigint=number",
                                                     "c_decimal=number(10,2)",
                                                     "c_numeric=number(18,0)",
                                                     "c_float=number",
                                                     "c_double=number",
                                                     "c_bit=number(1)",
                                                     "c_bool=number",
                                                     "c_char=nchar(10)",
                                                     "c_varchar=nvarchar2(50)",
                                                     "c_binary=raw(16)",
                                                     "c_varbinary=raw(200)",
                                                     "c_tinytext=nclob",
                                                     "c_text=nclob",
                                                     "c_mediumtext=nclob",
                                                     "c_longtext=nclob",
                                                     "c_tinyblob=blob",
                                                     "c_blob=blob",
                                                     "c_mediumblob=blob",
                                                     "c_longblob=blob",
                                                     "c_enum=nvarchar2(3)",
                                                     "c_set=nvarchar2(3)",
                                                     "c_date=date",
                                                     "c_datetime=date",
                                                     "c_timestamp=timestamp",
                                                     "c_time=date",
                                                     "c_year=number",
                                                     "c_json=nclob",
                                                     "c_nulltext=nvarchar2(10)"}));
    // Only columns with a default are listed. Defaults stay as text, so the varchar default keeps
    // its apostrophe and backslash and the datetime default keeps the call current_timestamp().
    EXPECT_EQ(info->DefaultValues.Items(),
              QStringList({"c_tinyint=1", "c_smallint=-2", "c_int=42", "c_decimal=1.50", "c_bit=1",
                           "c_bool=0", "c_char=ab", "c_varchar=it's a \\ test", "c_enum=bb",
                           "c_date=2020-01-31", "c_datetime=current_timestamp()", "c_time=10:05:07"}));
    // The unique index on the text column is gone; the auto-increment column is the key.
    EXPECT_EQ(info->IndexKinds.Items(), QStringList({"uq_varchar=UNIQUE", "uq_multi=UNIQUE",
                                                     "ix_bigint=NON_UNIQUE", "ix_multi=NON_UNIQUE"}));
    EXPECT_EQ(info->PrimaryKeyFields.Items(), QStringList({"id=-1", "c_text=false"}));

    // The creator works from the description given to SetTableInfo. BuildSql must run before the
    // two getters, which return the table statement and, separately, the list of index statements.
    TOracleTableCreator creator;
    creator.SetTableInfo(info.get());
    creator.BuildSql();
    EXPECT_EQ(creator.GetCreateTableSql(), MappedOracleCreateTable());
    EXPECT_EQ(creator.GetIndexSqls(), MappedOracleIndexes());
}

TEST_F(SchemaMysqlTest, SameTypeCopyIsCreatedAndDescribedAlike) {
    // Removes copies left in CopySchema so each CreateFromSourceTable below makes a new table; the
    // table it's needs back quotes because of its apostrophe.
    Connection.ExecSQL(
        QString("DROP TABLE IF EXISTS %1.all_types_copy, %1.composite, %1.`it's`").arg(CopySchema));
    auto executor = TDBObjectFactory::CreateSqlExecutor(&Connection);
    // The command is told the destination kind and runs its statements through an executor on the
    // fixture's own connection, so the copies land on the same MySQL server.
    TCreateDestTableCommand command("Mysql", executor.get());
    command.SetSourceDictionary(Dictionary);
    // CreateFromSourceTable returns the name of the table it created, here the destination name
    // passed in.
    EXPECT_EQ(command.CreateFromSourceTable("Mysql", FixtureSchema, "all_types", "Mysql", CopySchema,
                                            "all_types_copy"),
              "all_types_copy");
    // Just after creation the copy is already known to the dictionary but has no index kinds,
    // because index statements run only in the later CreateIndexes call.
    EXPECT_TRUE(Dictionary->GetTableInfo(CopySchema, "all_types_copy")->IndexKinds.IsEmpty());
    command.CreateIndexes();

    // Both descriptions are read after CreateIndexes, so the copy's indexes are part of what is
    // compared.
    const auto source = Dictionary->GetTableInfo(FixtureSchema, "all_types");
    const auto copy = Dictionary->GetTableInfo(CopySchema, "all_types_copy");
    EXPECT_EQ(copy->FieldNames.Items(), source->FieldNames.Items());
    // Enumerations become plain texts of their length.
    EXPECT_EQ(copy->FieldTypes.Items(),
              Replaced(source->FieldTypes.Items(), {"c_enum=varchar(3)", "c_set=varchar(3)"}));
    EXPECT_EQ(copy->PrimaryKeyFields.Items(), source->PrimaryKeyFields.Items());
    EXPECT_EQ(copy->AutoIncrementFields.Items(), source->AutoIncrementFields.Items());
    // NOT NULL comes from the primary key only; date columns default to the current time.
    EXPECT_EQ(copy->FieldNotNull.Items(),
              Replaced(source->FieldNotNull.Items(), {"c_tinyint=0", "c_varchar=0"}));
    EXPECT_EQ(copy->DefaultValues.Items(),
              Replaced(source->DefaultValues.Items(), {"c_date=current_timestamp()"}));
    // The prefix index on the text column cannot be written and is left out.
    TTableInfo expected;
    // The expected index lists start as the source's, uq_text is given empty values with
    // SetValues, and the result must equal the copy's lists, where that index is absent.
    expected.IndexFields = source->IndexFields;
    expected.IndexKinds = source->IndexKinds;
    expected.IndexFields.SetValues("uq_text", "");
    expected.IndexKinds.SetValues("uq_text", "");
    EXPECT_EQ(copy->IndexFields.Items(), expected.IndexFields.Items());
    EXPECT_EQ(copy->IndexKinds.Items(), expected.IndexKinds.Items());

    // The two other fixture tables are copied under their own names and compared on types, key and
    // NOT NULL flags; streaming the table name into each check tells which one failed.
    for (const QString& table : {QString("composite"), QString("it's")}) {
        command.CreateFromSourceTable("Mysql", FixtureSchema, table, "Mysql", CopySchema, table);
        const auto from = Dictionary->GetTableInfo(FixtureSchema, table);
        const auto to = Dictionary->GetTableInfo(CopySchema, table);
        EXPECT_EQ(to->FieldTypes.Items(), from->FieldTypes.Items()) << table;
        EXPECT_EQ(to->PrimaryKeyFields.Items(), from->PrimaryKeyFields.Items()) << table;
        EXPECT_EQ(to->FieldNotNull.Items(), from->FieldNotNull.Items()) << table;
    }

    // Creating it again fails with the server's message and runs no index statement.
    try {
        // The loop above already created composite, so this second creation must throw; FAIL runs
        // only if the call returns.
        command.CreateFromSourceTable("Mysql", FixtureSchema, "composite", "Mysql", CopySchema, "composite");
        FAIL() << "no error";
    } catch (const Exception& e) {
        // Only the server's phrase is checked, not the whole message.
        EXPECT_TRUE(e.Message().contains("already exists")) << e.Message();
    }
}
