/*
 * Tests for TSqlCreator, which builds insert, update, upsert, truncate and delete statements for
 * an Oracle or MySQL target table. It names a bind parameter for each field, gives each field a
 * value expression, and can write a value as a literal in place of its parameter. Target fills a
 * TTableStruct from field specs and prepares a creator on it; tests then change the table's load
 * type or update key and read the statements back. Prepare is called again after numeric fields
 * change and before each literal, which also drops number formats learned from earlier values. The
 * last tests put quotes, separators and comment openers into every name.
 */
#include "LocaleSettings.h"
#include "core/UException.h"
#include "model/UTableStruct.h"
#include "statements/USqlCreator.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// One target column: its name, its type (ftUnknown leaves the type unset), its database type text
// and its date format.
struct FieldSpec {
    const char* name;
    TFieldType type;
    const char* dbType;
    const char* dateFormat;
};

// A target structure and its statement builder, prepared.
struct Target {
    // The creator is handed a raw pointer and reads the table again on later calls, as the tests
    // that change LoadType show. Declaring table first makes it outlive creator.
    std::unique_ptr<TTableStruct> table = std::make_unique<TTableStruct>();
    TSqlCreator creator;

    Target(const char* dbType, std::initializer_list<FieldSpec> fields) {
        table->SetDBType(QString::fromLatin1(dbType));
        table->SchemaName = QStringLiteral("S");
        table->TableName = QStringLiteral("T");
        for (const FieldSpec& f : fields) {
            const QString name = QString::fromUtf8(f.name);
            table->FieldNames.Add(name);
            // Leaving the type unset makes the creator classify the field from date formats and
            // NumericFields instead.
            if (f.type != ftUnknown) {
                table->FieldTypes.SetType(name, f.type);
            }
            table->FieldDBTypes.SetValues(name, QString::fromLatin1(f.dbType));
            table->DateFormats.SetValues(name, QString::fromLatin1(f.dateFormat));
        }
        creator.SetTableStruct(table.get());
        creator.Prepare();
    }
};

// UTF-8 as in the other test files, needed for names such as Größe.
QString Q(const char* text) {
    return QString::fromUtf8(text);
}

// MakeParamName prefixes p_, turns each character that is not an ASCII letter or digit into an
// underscore, drops CR and LF, ends the name at a slash, and appends _0. The result keeps at most
// 30 characters, so the 36-character letters-and-digits name keeps only its first 26.
TEST(SqlCreator, ParameterNames) {
    const struct {
        const char* field;
        const char* param;
    } cases[] = {
        {"Order Date", "p_Order_Date_0"},
        {"Order-Date", "p_Order_Date_0"},
        {"a/b", "p_a_0"},
        {"it's", "p_it_s_0"},
        {"x.y:z\"w\\v?u|t`s~r!q@p#o$n%m^l&k*j(i)h[g]f<e>d", "p_x_y_z_w_v_u_t_s_r_q_p_o_n__0"},
        {"two\r\nlines", "p_twolines_0"},
        {"a;b,c=d+e{f}", "p_a_b_c_d_e_f__0"}, // nothing that would end the name in the statement
        {"Größe", "p_Gr__e_0"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "p_ABCDEFGHIJKLMNOPQRSTUVWXYZ_0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TSqlCreator::MakeParamName(Q(c.field)), Q(c.param)) << c.field;
    }
    // NextUniqueName appends _001 when there is room and counts up an existing suffix, so _009
    // becomes _010. long30 is already 30 characters, so its stem is cut to 26, and
    // p_ABCDEFGHIJKLMNOPQRSTUVWX plus _001 stays at 30.
    const QString long30 = QStringLiteral("p_ABCDEFGHIJKLMNOPQRSTUVWXYZ_0");
    const struct {
        QString name;
        const char* next;
    } unique[] = {
        {QStringLiteral("p_Order_Date_0"), "p_Order_Date_0_001"},
        {long30, "p_ABCDEFGHIJKLMNOPQRSTUVWX_001"},
        {QStringLiteral("p_ABCDEFGHIJKLMNOPQRSTUVWX_001"), "p_ABCDEFGHIJKLMNOPQRSTUVWX_002"},
        {QStringLiteral("p_ABCDEFGHIJKLMNOPQRSTUVWX_009"), "p_ABCDEFGHIJKLMNOPQRSTUVWX_010"},
    };
    for (const auto& c : unique) {
        EXPECT_EQ(TSqlCreator::NextUniqueName(c.name, 30, 4), Q(c.next)) << c.name.toStdString();
    }
}

// Uniqueness ignores case: ORDER_DATE gives p_ORDER_DATE_0, which clashes with p_Order_Date_0 and
// then with p_Order_Date_0_001, so it ends with two counters. The long names share one
// 30-character stem and take _001 and _002.
TEST(SqlCreator, ParameterNamesAreUniqueWithoutRegardToCase) {
    Target t("Oracle", {{"Order Date", ftString, "", ""},
                        {"Order-Date", ftString, "", ""},
                        {"ORDER_DATE", ftString, "", ""},
                        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", ftString, "", ""},
                        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012346", ftString, "", ""},
                        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012347", ftString, "", ""}});
    EXPECT_EQ(t.creator.ParamNames(),
              QStringList({QStringLiteral("p_Order_Date_0"), QStringLiteral("p_Order_Date_0_001"),
                           QStringLiteral("p_ORDER_DATE_0_001_001"),
                           QStringLiteral("p_ABCDEFGHIJKLMNOPQRSTUVWXYZ_0"),
                           QStringLiteral("p_ABCDEFGHIJKLMNOPQRSTUVWX_001"),
                           QStringLiteral("p_ABCDEFGHIJKLMNOPQRSTUVWX_002")}));
}

// Replace and Append write the same insert, and UPDATE in capitals works too. The key id finds
// column ID, is left out of the set list and forms the where clause, and Upsert gives a MERGE on
// dual. Identifiers are double-quoted, with CR LF before values or where.
TEST(SqlCreator, OracleStatements) {
    Target t("Oracle", {{"ID", ftInteger, "number(10)", ""},
                        {"NAME", ftString, "varchar2(20)", ""},
                        {"QTY", ftFloat, "", ""}});
    t.table->UpdateKey = QStringLiteral("id");
    const QString insert = QStringLiteral(
        "insert into \"S\".\"T\" (\"ID\",\"NAME\",\"QTY\") \r\n  values (:p_ID_0,:p_NAME_0,:p_QTY_0) ");
    const QString update =
        QStringLiteral("update \"S\".\"T\" set \"NAME\"=:p_NAME_0,\"QTY\"=:p_QTY_0\r\nwhere \"ID\"=:p_ID_0 ");
    const struct {
        const char* loadType;
        QString sql;
    } cases[] = {{"Replace", insert}, {"Append", insert}, {"UPDATE", update}};
    for (const auto& c : cases) {
        t.table->LoadType = Q(c.loadType);
        EXPECT_EQ(t.creator.GetWriteSql(), c.sql) << c.loadType;
    }
    t.table->LoadType = QStringLiteral("Upsert");
    EXPECT_TRUE(t.creator.GetWriteSql().startsWith(
        QStringLiteral("MERGE INTO \"S\".\"T\" USING dual ON (\"ID\"=:p_ID_0)")))
        << t.creator.GetWriteSql().toStdString();
    // Here the parameters are the raw field names, not the generated p_ names.
    EXPECT_EQ(
        t.creator.GetInsertSqlByFieldNames(),
        QStringLiteral("insert into \"S\".\"T\" (\"ID\",\"NAME\",\"QTY\") \r\n  values (:ID,:NAME,:QTY) "));
    EXPECT_EQ(t.creator.GetTruncateSql(), QStringLiteral("truncate table \"S\".\"T\""));
    EXPECT_EQ(t.creator.GetDeleteSql(), QStringLiteral("delete from \"S\".\"T\""));
    EXPECT_EQ(t.creator.GetTableName(), QStringLiteral("\"S\".\"T\""));
    // Field indexes count from zero in the order the fields were added.
    EXPECT_EQ(t.creator.GetFieldTypeName(1), QStringLiteral("varchar2(20)"));
    EXPECT_TRUE(t.creator.HasFieldDBType(QStringLiteral("number(10)")));
    EXPECT_EQ(t.creator.GetFieldType(2), ftFloat);
}

// MySQL quotes identifiers with backticks, and its upsert uses ON DUPLICATE KEY UPDATE.
TEST(SqlCreator, MysqlStatements) {
    Target t("Mysql", {{"ID", ftInteger, "", ""}, {"NAME", ftString, "", ""}});
    EXPECT_EQ(t.creator.GetInsertSql(),
              QStringLiteral("insert into `S`.`T` (`ID`,`NAME`) \r\n  values (:p_ID_0,:p_NAME_0) "));
    t.table->UpdateKey = QStringLiteral("ID");
    t.table->LoadType = QStringLiteral("upsert");
    EXPECT_TRUE(t.creator.GetWriteSql().contains(QStringLiteral("ON DUPLICATE KEY UPDATE")));
}

// An empty key, a key that names no field, and a two-field key list all raise.
TEST(SqlCreator, UpdateWithoutAKeyFieldRaisesInsteadOfUpdatingEveryRow) {
    Target t("Oracle", {{"ID", ftInteger, "", ""}, {"NAME", ftString, "", ""}});
    for (const char* key : {"", "CODE", "ID,NAME"}) {
        t.table->UpdateKey = Q(key);
        EXPECT_THROW(t.creator.GetUpdateSql(), Exception) << key;
    }
}

// Oracle wraps the parameter in to_date, to_timestamp or to_timestamp_tz when the field type can
// hold what the format reads. D2, a date field given FF3, takes GetSqlExpression's nested form
// with ParamName replaced. Auto detect, no format, LOBs and numbers stay bare, and D7's quote is
// doubled inside the literal; MySQL uses str_to_date.
TEST(SqlCreator, ValueExpressions) {
    Target oracle("Oracle", {{"D1", ftDateTime, "date", "YYYY-MM-DD HH24:MI:SS"},
                             {"D2", ftDateTime, "date", "YYYY-MM-DD HH24:MI:SS.FF3"},
                             {"D3", ftTimeStamp, "timestamp", "YYYY-MM-DD HH24:MI:SS.FF3"},
                             {"D4", ftTimeStampOffset, "", "YYYY-MM-DD HH24:MI:SS TZH:TZM"},
                             {"D5", ftDate, "", "auto detect"},
                             {"D6", ftDate, "", ""},
                             {"D7", ftDate, "", "YYYY'X"},
                             {"B", ftBlob, "blob", ""},
                             {"N", ftInteger, "", ""}});
    EXPECT_EQ(
        oracle.creator.ValueExpressions(),
        QStringList({
            QStringLiteral("to_date(:p_D1_0,'YYYY-MM-DD HH24:MI:SS')"),
            QStringLiteral("TO_DATE(to_char(TO_TIMESTAMP(:p_D2_0,'YYYY-MM-DD HH24:MI:SS.FF3'),'YYYY-MM-DD "
                           "HH24:MI:SS'),'YYYY-MM-DD HH24:MI:SS')"),
            QStringLiteral("to_timestamp(:p_D3_0,'YYYY-MM-DD HH24:MI:SS.FF3')"),
            QStringLiteral("to_timestamp_tz(:p_D4_0,'YYYY-MM-DD HH24:MI:SS TZH:TZM')"),
            QStringLiteral(":p_D5_0"),
            QStringLiteral(":p_D6_0"),
            QStringLiteral("to_date(:p_D7_0,'YYYY''X')"),
            QStringLiteral(":p_B_0"),
            QStringLiteral(":p_N_0"),
        }));
    // Lookups by field name ignore case: b finds B.
    EXPECT_TRUE(oracle.creator.IsLobField(QStringLiteral("b")));
    EXPECT_TRUE(oracle.creator.HasBinaryLob());
    EXPECT_TRUE(oracle.creator.IsNumericField(QStringLiteral("N")));
    EXPECT_TRUE(oracle.creator.IsDateField(QStringLiteral("D4")));

    Target mysql("Mysql", {{"D", ftDateTime, "", "%Y-%m-%d"}, {"C", ftMemo, "text", ""}});
    EXPECT_EQ(mysql.creator.ValueExpressions(),
              QStringList({QStringLiteral("str_to_date(:p_D_0,'%Y-%m-%d')"), QStringLiteral(":p_C_0")}));
    EXPECT_TRUE(mysql.creator.HasLobFields());
    // A text LOB counts as a LOB but not as a binary one.
    EXPECT_FALSE(mysql.creator.HasBinaryLob());
}

// Without types, a date format makes D a date field and NumericFields decides which fields are
// numbers. SetNumericFields then replaces that set from source types: ftLargeint makes M numeric,
// and ftString takes N out.
TEST(SqlCreator, StructuresWithoutTypesClassifyByDateFormatsAndNumericFields) {
    Target t("Oracle",
             {{"D", ftUnknown, "", "YYYY-MM-DD"}, {"N", ftUnknown, "", ""}, {"M", ftUnknown, "", ""}});
    t.table->NumericFields.Add(QStringLiteral("N"));
    // Prepare again so the added numeric field is taken in.
    t.creator.Prepare();
    EXPECT_EQ(t.creator.ValueExpressions().first(), QStringLiteral("to_date(:p_D_0,'YYYY-MM-DD')"));
    EXPECT_TRUE(t.creator.IsNumericField(QStringLiteral("N")));
    EXPECT_FALSE(t.creator.IsNumericField(QStringLiteral("M")));

    TFieldTypeMap sourceTypes;
    sourceTypes.SetType(QStringLiteral("M"), ftLargeint);
    sourceTypes.SetType(QStringLiteral("N"), ftString);
    t.creator.SetNumericFields(sourceTypes);
    t.creator.Prepare();
    EXPECT_TRUE(t.creator.IsNumericField(QStringLiteral("M")));
    EXPECT_FALSE(t.creator.IsNumericField(QStringLiteral("N")));
}

struct LiteralCase {
    int field;
    const char* value;
    const char* literal; // what stands in the values list where the field's expression stood; null: refused
};

// Writes the literal of one value into the insert statement and returns the values list.
QString ValuesAfter(Target& t, int field, const char* value) {
    // The values list starts 8 characters after the text values ( and loses the closing
    // parenthesis and space by chopping 2.
    const QString sql = t.creator.GetValueSql(t.creator.GetInsertSql(), field, Q(value));
    return sql.mid(sql.indexOf(QStringLiteral("values (")) + 8).chopped(2);
}

// Expected is the prepared expression list with only this field's entry swapped, so every other
// parameter must survive the replacement.
QString ExpectedValues(const Target& t, int field, const char* literal) {
    QStringList values = t.creator.ValueExpressions();
    values[field] = Q(literal);
    return values.join(QLatin1Char(','));
}

template <size_t N> void ExpectLiterals(Target& t, const LiteralCase (&cases)[N]) {
    for (const auto& c : cases) {
        // Prepare before each row so that a number format learned from one value cannot decide the
        // next.
        t.creator.Prepare();
        if (c.literal == nullptr) {
            // A null literal means the value must be refused by an exception instead of written.
            EXPECT_THROW(ValuesAfter(t, c.field, c.value), std::exception) << c.field << ": " << c.value;
            continue;
        }
        EXPECT_EQ(ValuesAfter(t, c.field, c.value).toStdString(),
                  ExpectedValues(t, c.field, c.literal).toStdString())
            << c.field << ": " << c.value;
    }
}

// Shared fields: D has a format, LATE has none so each of its values is detected alone, and NOTE
// gets a null text in the Oracle test.
const std::initializer_list<FieldSpec> kLiteralFields = {
    {"ID", ftInteger, "", ""},   {"NAME", ftString, "", ""}, {"D", ftDateTime, "", "YYYY-MM-DD HH24:MI:SS"},
    {"FLAG", ftBoolean, "", ""}, {"NOTE", ftString, "", ""}, {"AMOUNT", ftFMTBcd, "", ""},
    {"LATE", ftDateTime, "", ""}};

// Numbers lose surrounding parentheses and thousands commas. N/A, -- and empty become null, while
// nan, NA and several texts that are no number raise. Texts are single-quoted with quotes doubled
// and CR LF spelled as CHR(13)||CHR(10), and only lower-case null and (null) become null. Dates go
// through to_date with the field's format, zero and 1900-01-01 dates become null, SYSDATE stays a
// function, and booleans give 1 or 0.
TEST(SqlCreator, OracleLiterals) {
    TFormatSettingsScope locale(PointLocale());
    Target t("Oracle", kLiteralFields);
    // The null text matches without regard to case, as the (NONE) row shows.
    t.table->NullValues.SetValues(QStringLiteral("NOTE"), QStringLiteral("(none)"));
    const LiteralCase cases[] = {
        {0, "123", "123"},
        {0, "(123)", "123"},
        {0, "1,234", "1234"},
        {0, "N/A", "null"},
        {0, "nan", nullptr},
        {0, "NA", nullptr},
        {0, "--", "null"},
        {0, "", "null"},
        // source text that is no number never reaches the statement
        {0, "1) from dual; drop table t", nullptr},
        {0, "(1) from dual; drop table t", "1"},
        {0, "1; drop table t", nullptr},
        {1, "O'Brien", "'O''Brien'"},
        // taken as it is: a script turns substitution off
        {1, "R&D '&x", "'R&D ''&x'"},
        {1, "null", "null"},
        {1, "NULL", "'NULL'"},
        {1, "(null)", "null"},
        {2, "2020-01-31 10:00:00", "to_date('2020-01-31 10:00:00','YYYY-MM-DD HH24:MI:SS')"},
        {2, "0000-00-00 00:00:00.0", "null"},
        {2, " 1900-01-01 ", "null"},
        {2, "N/A", "null"},
        {2, "SYSDATE", "sysdate"},
        {2, "2020-01-31'x", "to_date('2020-01-31''x','YYYY-MM-DD HH24:MI:SS')"},
        {3, "yes", "1"},
        {3, "0", "0"},
        {3, "", "null"},
        {4, "(NONE)", "null"},
        {4, "line\r\nbreak", "'line'||CHR(13)||CHR(10)||'break'"},
        // a number is unquoted, so that the session's decimal character does not matter
        {5, "-0012.50", "-0012.50"},
        {5, "1,5", "1.5"},
        {5, "N/A", "null"},
        {5, "", "null"},
        // a date field whose sample showed no layout: each value with its own
        {6, "2024-05-06 07:08:09", "to_date('2024-05-06 07:08:09','YYYY-MM-DD HH24:MI:SS')"},
        {6, "31/12/1999", "to_date('31/12/1999','DD/MM/YYYY')"},
        {6, "", "null"},
        {6, "not a date", "'not a date'"},
    };
    ExpectLiterals(t, cases);
}

// MySQL escapes quotes and backslashes with a backslash. A fixed-point value goes unquoted when it
// reads as a number of at most 65 digits, with an exponent, a sign, or a leading or trailing point
// allowed, and is quoted at 66 digits; two points, trailing words or inf raise. Date texts valid
// in the exact layout of the field's format go in quoted. A time of 24:00, a fraction, a leading
// space, 29 February 2021 or a mismatched layout keep str_to_date. Field T's mask shows that masks
// are converted first.
TEST(SqlCreator, MysqlLiterals) {
    TFormatSettingsScope locale(PointLocale());
    Target t("Mysql", {{"ID", ftInteger, "", ""},
                       {"NAME", ftString, "", ""},
                       {"D", ftDateTime, "", "%Y-%m-%d"},
                       {"T", ftDateTime, "", "yyyy-mm-dd hh24:mi:ss"},
                       {"DAY", ftDate, "", "%Y-%m-%d %H:%i:%s"},
                       {"DMY", ftDateTime, "", "%d/%m/%Y"},
                       {"AMOUNT", ftFMTBcd, "", ""}});
    const LiteralCase cases[] = {
        {1, "O'Brien", "'O\\'Brien'"},
        // a number goes into a fixed-point column unquoted, read as a bound number is read
        {6, "-0012.50", "-0012.50"},
        {6, "7", "7"},
        {6, "12345678901234567890123456789012345678901234567890123456789012345",
         "12345678901234567890123456789012345678901234567890123456789012345"},
        {6, "123456789012345678901234567890123456789012345678901234567890123456",
         "'123456789012345678901234567890123456789012345678901234567890123456'"},
        {6, "1e5", "1e5"},
        {6, "+1", "+1"},
        {6, "1.", "1."},
        {6, ".5", ".5"},
        {6, "1.2.3", nullptr},
        {6, " 1", "1"},
        {6, "1,5", "1.5"},
        {6, "1 or 1=1", nullptr},
        {6, "inf", nullptr},
        {6, "null", "null"},
        {1, "back\\slash", "'back\\\\slash'"},
        // a valid text in the very layout of the field's function goes in as it is
        {2, "2020-01-31", "'2020-01-31'"},
        {3, "2020-01-31 23:59:59", "'2020-01-31 23:59:59'"},
        // anything else stays with the server's function
        {2, "2020-01-31 10:00:00", "str_to_date('2020-01-31 10:00:00','%Y-%m-%d')"},
        {2, "2021-02-29", "str_to_date('2021-02-29','%Y-%m-%d')"},
        {2, "0000-00-00", "str_to_date('0000-00-00','%Y-%m-%d')"},
        {2, " 2020-01-31", "str_to_date(' 2020-01-31','%Y-%m-%d')"},
        {3, "2020-01-31 24:00:00", "str_to_date('2020-01-31 24:00:00','%Y-%m-%d %H:%i:%s')"},
        {3, "2020-01-31 10:00:00.5", "str_to_date('2020-01-31 10:00:00.5','%Y-%m-%d %H:%i:%s')"},
        {4, "2020-01-31 10:00:00", "str_to_date('2020-01-31 10:00:00','%Y-%m-%d %H:%i:%s')"},
        {5, "2020-01-31", "str_to_date('2020-01-31','%d/%m/%Y')"},
        {2, "0000-00-00 00:00:00.0", "null"},
        {3, "1900-01-01 00:00:00", "null"},
        {0, "(7)", "7"},
    };
    ExpectLiterals(t, cases);
}

// Replacing must touch only the field's own parameter. C's value spells :p_A_B_0, the parameter of
// A B, and filling A B afterwards must leave the text inside C's literal alone. A-B's parameter is
// p_A_B_0_001.
TEST(SqlCreator, LiteralsTouchOnlyTheirOwnParameter) {
    Target t("Mysql", {{"A B", ftString, "", ""}, {"A-B", ftString, "", ""}, {"C", ftString, "", ""}});
    QString sql = t.creator.GetInsertSql();
    // a value that spells another field's parameter stays as written
    sql = t.creator.GetValueSql(sql, 2, QStringLiteral(":p_A_B_0 it\\'s"));
    sql = t.creator.GetValueSql(sql, 0, QStringLiteral("first"));
    sql = t.creator.GetValueSql(sql, 1, QStringLiteral("second"));
    // C's backslash is doubled and its quote escaped with a backslash.
    EXPECT_TRUE(sql.endsWith(QStringLiteral("values ('first','second',':p_A_B_0 it\\\\\\'s') ")))
        << sql.toStdString();
}

// A row template filled in one pass must give exactly what replacing one value at a time gives, for
// every statement kind, null dates that replace their whole expression, and values that spell
// parameters.
TEST(SqlCreator, RowTemplateFillsAsOneValueAtATime) {
    // Each row's values are written both ways, one field at a time with GetValueSql and into a
    // TSqlRowTemplate filled once, across insert, update and upsert in both dialects. Row two
    // holds values that spell other parameters. The last row stops at its first null, so the later
    // fields must keep their expressions.
    TFormatSettingsScope locale(PointLocale());
    const std::vector<std::vector<const char*>> rows = {
        {"1", "O'Brien", "2020-01-31 10:00:00", "yes", "a"},
        {"(2)", ":p_NAME_1 it's", "N/A", "0", ":p_NOTE_4"},
        {"", "null", "SYSDATE", "", "line\r\nbreak"},
        {"3", "only three set", "", nullptr, nullptr},
    };
    for (const char* dbType : {"Oracle", "Mysql"}) {
        Target t(dbType, kLiteralFields);
        t.table->UpdateKey = QStringLiteral("ID");
        for (const QString& statement :
             {t.creator.GetInsertSql(), t.creator.GetUpdateSql(), t.creator.GetUpsertSql()}) {
            TSqlRowTemplate row;
            row.SetText(statement, t.creator.BackslashEscapes());
            for (const auto& values : rows) {
                // Cleared for each row, since the last row sets only three fields.
                row.Clear();
                QString expected = statement;
                for (int field = 0; field < static_cast<int>(values.size()) && values[field] != nullptr;
                     ++field) {
                    expected = t.creator.GetValueSql(expected, field, Q(values[field]));
                    t.creator.SetRowValue(row, field, Q(values[field]));
                }
                EXPECT_EQ(row.Fill().toStdString(), expected.toStdString()) << dbType << ": " << values[0];
            }
        }
    }
    // Targets that share text fall back to replacing in field order.
    TSqlRowTemplate row;
    // f(:a) contains :a, so the targets overlap; replacing in field order turns f(:a) into X first
    // and leaves the lone :a for Y.
    row.SetText(QStringLiteral("f(:a) + :a"), false);
    row.Set(0, QStringLiteral("f(:a)"), QStringLiteral("X"));
    row.Set(1, QStringLiteral(":a"), QStringLiteral("Y"));
    EXPECT_EQ(row.Fill(), QStringLiteral("X + Y"));
}

// A's first value 1,5 fixes the Nethedland format, so A's 1,234 becomes 1.234. B learns its format
// separately, and its first value 1,234 reads with a thousands comma as 1234.
TEST(SqlCreator, NumberFormatIsLearnedFromTheFirstValueOfAField) {
    TFormatSettingsScope locale(PointLocale());
    Target t("Oracle", {{"A", ftFloat, "", ""}, {"B", ftFloat, "", ""}});
    EXPECT_EQ(t.creator.ParseNumber(0, QStringLiteral("1,5"), QStringLiteral("SQL")), QStringLiteral("1.5"));
    EXPECT_EQ(t.creator.ParseNumber(0, QStringLiteral("1,234"), QStringLiteral("SQL")),
              QStringLiteral("1.234"));
    EXPECT_EQ(t.creator.ParseNumber(1, QStringLiteral("1,234"), QStringLiteral("DB")),
              QStringLiteral("1234"));
    t.creator.Prepare(); // forgets what it learned
    EXPECT_EQ(t.creator.ParseNumber(0, QStringLiteral("1,234"), QStringLiteral("SQL")),
              QStringLiteral("1234"));
}

// With the format cleared, ParseDate detects dd/mm/yyyy from 31/12/1999 and writes it into the
// table's DateFormats, so 01/02/2003 then reads as 1 February.
TEST(SqlCreator, ParseDateDetectsAMissingFormatOnce) {
    Target t("Oracle", {{"D", ftDateTime, "", ""}});
    t.creator.ClearDateFormats();
    EXPECT_EQ(t.creator.ParseDate(0, QStringLiteral("31/12/1999")),
              QDateTime(QDate(1999, 12, 31), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(t.table->DateFormats.Values(QStringLiteral("D")), QStringLiteral("dd/mm/yyyy"));
    // the stored format rules the later values of the field
    EXPECT_EQ(t.creator.ParseDate(0, QStringLiteral("01/02/2003")),
              QDateTime(QDate(2003, 2, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(t.creator.FormatDate(QStringLiteral("D"), QStringLiteral("01/02/2003")),
              QStringLiteral("01/02/2003"));
}

// IsEmptyDate accepts blanks, dashes, NULL and n/a, zero dates in several layouts, and the days
// 1899-12-31 and 1900-01-01 with or without midnight; 1900-01-02 and a bare 0000-00-00 are real
// values. IsNullValue ignores case in both name and value. It treats an empty value as not null
// when a null text is set, and gives false for a name that has no null text.
TEST(SqlCreator, EmptyDatesAndNullTexts) {
    for (const char* v :
         {"", " ", "-", "--", "NULL", "n/a", "1899-12-31", "1899-12-31 00:00:00", "1900-01-01",
          "1900-01-01 00:00:00", "0000-00-00 00:00:00.0", "00-00-0000", "0/0/0 0:0:0.0"}) {
        EXPECT_TRUE(TSqlCreator::IsEmptyDate(Q(v))) << v;
    }
    for (const char* v : {"1900-01-02", "0000-00-00", "2020-01-31"}) {
        EXPECT_FALSE(TSqlCreator::IsEmptyDate(Q(v))) << v;
    }
    Target t("Oracle", {{"A", ftString, "", ""}});
    t.table->NullValues.SetValues(QStringLiteral("a"), QStringLiteral("N/A"));
    EXPECT_TRUE(t.creator.IsNullValue(QStringLiteral("A"), QStringLiteral("n/a")));
    EXPECT_FALSE(t.creator.IsNullValue(QStringLiteral("A"), QStringLiteral("")));
    EXPECT_FALSE(t.creator.IsNullValue(QStringLiteral("B"), QStringLiteral("N/A")));
}

} // namespace

namespace {
// The statement with every quoted run (names and texts, quotes doubled inside) taken out: what is
// left is the SQL itself, which must hold no separator or comment a name brought in.
QString OutsideQuotes(const QString& sql) {
    // Each quoted run becomes one Q, a doubled quote inside a run is skipped, and an unclosed
    // quote returns a marker string; e.g. `a``b`.x gives Q.x.
    QString rest;
    QChar open;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (open.isNull()) {
            if (c == u'`' || c == u'"' || c == u'\'') {
                open = c;
                rest += u'Q';
            } else {
                rest += c;
            }
        } else if (c == open) {
            if (i + 1 < sql.size() && sql[i + 1] == open) {
                ++i;
            } else {
                open = QChar();
            }
        }
    }
    return open.isNull() ? rest : QStringLiteral("<unclosed quote>");
}
} // namespace

// Schema, table and field names carry quotes, semicolons, comment openers, colons and question
// marks. For each load type, no separator or comment marker may appear outside quoted runs, and
// each colon outside them must begin one of the creator's parameter names.
TEST(SqlCreator, HostileNamesStayNamesInEveryStatement) {
    const char* const mysqlNames[] = {"id",        "a`b",    "c;d -- e", "f'g\"h",
                                      "ä ö /*x*/", "values", "h:i ?",    "#j"};
    const char* const oracleNames[] = {"id", "a`b", "c;d -- e", "f'g", "ä ö /*x*/", "values", "h:i ?", "#j"};
    for (const bool oracle : {false, true}) {
        // Tags failures with the dialect, since both passes run the same checks.
        SCOPED_TRACE(oracle ? "Oracle" : "Mysql");
        Target t(oracle ? "Oracle" : "Mysql", {});
        t.table->SchemaName = Q("s`1; -- x");
        t.table->TableName = Q("t`1 WHERE 1=0 UNION SELECT 1 -- 'q' /*");
        for (const char* name : oracle ? oracleNames : mysqlNames) {
            t.table->FieldNames.Add(Q(name));
            t.table->FieldTypes.SetType(Q(name), ftString);
        }
        t.table->UpdateKey = Q("id");
        for (const char* loadType : {"Append", "Update", "Upsert"}) {
            t.table->LoadType = Q(loadType);
            const QString sql = t.creator.GetWriteSql();
            const QString rest = OutsideQuotes(sql);
            for (const char* marker : {";", "--", "/*", "#", "?"}) {
                EXPECT_FALSE(rest.contains(Q(marker))) << loadType << ": " << sql.toStdString();
            }
            // Every value is one of the builder's parameters, and no name gives another.
            const QStringList params = rest.split(u':').mid(1);
            for (const QString& param : params) {
                EXPECT_TRUE(
                    t.creator.ParamNames().contains(param.section(QRegularExpression("[^A-Za-z0-9_]"), 0, 0)))
                    << loadType << ": " << param.toStdString();
            }
        }
        for (const QString& sql : {t.creator.GetTruncateSql(), t.creator.GetDeleteSql()}) {
            // Schema and table each collapse to one Q, leaving only the keywords and the dot.
            EXPECT_EQ(OutsideQuotes(sql), sql.startsWith(u't') ? "truncate table Q.Q" : "delete from Q.Q");
        }
    }
}
