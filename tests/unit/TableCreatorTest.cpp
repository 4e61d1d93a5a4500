/*
 * Tests the Oracle and MySQL table creators: the CREATE TABLE and CREATE INDEX text they build
 * from a TTableInfo, the order in which they execute it, and their name rules. A TTableInfo holds
 * keyed lists of field names, types, primary keys, not-null flags, defaults, auto-increment flags
 * and indexes. BuildSql turns these into one table statement and one statement per kept index,
 * which are read back through GetCreateTableSql, GetIndexSqls and GetSqlText. The cases cover key
 * constraints, default clauses per type, shortening and numbering of names that are too long or
 * repeated, normalization and validation messages, each dialect's type lists, a configured default
 * type, and quoting of names that contain quotes, separators or comment markers.
 */
#include "core/UConfigIni.h"
#include "core/UException.h"
#include "logon/USqlExecutor.h"
#include "model/UTableInfo.h"
#include "statements/mysql/UMysqlTableCreator.h"
#include "statements/oracle/UOracleTableCreator.h"
#include "support/QtPrinters.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
// Records the statements it is given; fails the statement numbered FailAt (from 0).
class TRecordingExecutor : public TSqlExecutor {
public:
    // The failing statement is recorded before the throw, so the count after a failure includes
    // it.
    bool Execute(const QString& sqlText) override {
        if (Statements.size() == FailAt) {
            Statements.append(sqlText);
            throw Exception("ORA-00955: name is already used by an existing object");
        }
        Statements.append(sqlText);
        return true;
    }
    QStringList Statements;
    // -1 means no statement fails, since Statements.size() is never negative.
    qsizetype FailAt = -1;
};

// Columns given as name=type; flags as lists of names.
void AddColumns(TTableInfo& info, const QStringList& columns) {
    // The name is the text before the first '='. The whole "name=type" string goes into
    // FieldTypes, so "B=" gives a column with an empty type.
    for (const QString& column : columns) {
        info.FieldNames.Add(column.section('=', 0, 0));
        info.FieldTypes.Add(column);
    }
}

TTableInfo OrdersInfo() {
    TTableInfo info;
    info.TableName = "ORDERS";
    AddColumns(info, {"ID=number", "NAME=nvarchar2(50)", "NOTE=nclob", "CODE=nvarchar2(10)"});
    // Flags are set with the value "-1".
    info.PrimaryKeyFields.SetValues("ID", "-1");
    info.FieldNotNull.SetValues("NAME", "-1"); // not carried over
    info.IndexFields.SetValues("idx", "NAME,CODE");
    info.IndexKinds.SetValues("idx", "NON_UNIQUE");
    info.IndexFields.SetValues("uq_code", "CODE");
    info.IndexKinds.SetValues("uq_code", "UNIQUE");
    info.IndexFields.SetValues("ix_id", "ID,NAME"); // on a key column: skipped
    info.IndexKinds.SetValues("ix_id", "NON_UNIQUE");
    return info;
}
} // namespace

TEST(TableCreator, OracleCreateTableAndIndexes) {
    TOracleTableCreator creator;
    TTableInfo info = OrdersInfo();
    creator.SetTableInfo(&info);
    creator.BuildSql();
    // Only the key column gets "not null", and NAME's not-null flag is dropped. The key constraint
    // is named pk_ plus the table name.
    EXPECT_EQ(creator.GetCreateTableSql(), "create table \"ORDERS\" (\r\n"
                                           "\"ID\" number not null ,\r\n"
                                           "\"NAME\" nvarchar2(50),\r\n"
                                           "\"NOTE\" nclob,\r\n"
                                           "\"CODE\" nvarchar2(10),\r\n"
                                           "CONSTRAINT pk_ORDERS PRIMARY KEY(\"ID\")\r\n"
                                           ")");
    // Oracle index names get _ORDERS appended. ix_id is left out because it covers the key column
    // ID, and the UNIQUE kind adds "unique".
    EXPECT_EQ(creator.GetIndexSqls(),
              QStringList({"create index idx_ORDERS on \"ORDERS\" (\"NAME\",\"CODE\")",
                           "create unique index uq_code_ORDERS on \"ORDERS\" (\"CODE\")"}));
    // The table statement and the index statements are joined with CRLF, and one more CRLF ends
    // the text.
    EXPECT_EQ(creator.GetSqlText(),
              creator.GetCreateTableSql() + "\r\n" + creator.GetIndexSqls().join("\r\n") + "\r\n");
}

TEST(TableCreator, MysqlCreateTableAndIndexes) {
    TMysqlTableCreator creator;
    TTableInfo info;
    info.SchemaName = "shop";
    info.TableName = "orders";
    AddColumns(info, {"id=int", "name=varchar(50)", "qty=int"});
    info.PrimaryKeyFields.SetValues("id", "-1");
    info.AutoIncrementFields.SetValues("id", "-1");
    info.DefaultValues.SetValues("qty", " 0 ");
    info.IndexFields.SetValues("idx", "name");
    info.IndexKinds.SetValues("idx", "NON_UNIQUE");
    creator.SetTableInfo(&info);
    creator.BuildSql();
    // MySQL quotes names with backticks and keeps the index name as given. The default " 0 " is
    // trimmed and quoted as '0', and the table gets a utf8mb4 charset and collation clause.
    EXPECT_EQ(creator.GetCreateTableSql(), "create table `shop`.`orders` (\r\n"
                                           "`id` int not null  AUTO_INCREMENT,\r\n"
                                           "`name` varchar(50),\r\n"
                                           "`qty` int DEFAULT '0' ,\r\n"
                                           "CONSTRAINT pk_orders PRIMARY KEY(`id`)\r\n"
                                           ") default charset utf8mb4 COLLATE utf8mb4_general_ci");
    EXPECT_EQ(creator.GetIndexSqls(), QStringList({"create index idx on `shop`.`orders` (`name`)"}));
}

TEST(TableCreator, TableWithoutKeyAndOddNames) {
    TOracleTableCreator creator;
    TTableInfo info;
    info.TableName = "Sales-2020";
    // B has an empty type and gets Oracle's default nvarchar2(255). With no key there is no
    // constraint line.
    AddColumns(info, {"A=number", "B="});
    creator.SetTableInfo(&info);
    creator.BuildSql();
    EXPECT_EQ(creator.GetCreateTableSql(),
              "create table \"Sales-2020\" (\r\n\"A\" number,\r\n\"B\" nvarchar2(255)\r\n)");

    info.PrimaryKeyFields.SetValues("A", "-1");
    creator.BuildSql();
    // In the constraint name, the hyphen of the table name becomes an underscore: pk_Sales_2020.
    EXPECT_TRUE(creator.GetCreateTableSql().contains("CONSTRAINT pk_Sales_2020 PRIMARY KEY(\"A\")"));

    // A constraint or index name that is no plain identifier is quoted rather than pasted.
    info.TableName = "t;drop";
    info.IndexFields.SetValues("i x)", "B");
    info.IndexKinds.SetValues("i x)", "NON_UNIQUE");
    creator.BuildSql();
    EXPECT_TRUE(creator.GetCreateTableSql().contains("CONSTRAINT \"pk_t;drop\" PRIMARY KEY(\"A\")"));
    // The index name loses its space but keeps the parenthesis. Since "ix)_t;drop" is not a plain
    // identifier, it is quoted, like the constraint name.
    EXPECT_EQ(creator.GetIndexSqls(), QStringList({"create index \"ix)_t;drop\" on \"t;drop\" (\"B\")"}));
}

TEST(TableCreator, DefaultClauses) {
    struct Case {
        bool oracle;
        QString type, value, clause;
    };
    // For MySQL, date-like types default to a function whatever the given value, keeping any
    // precision. A bit value in b'...' form is kept and anything else is quoted, and text escapes
    // quotes and backslashes with backslashes. For Oracle, dates always use sysdate, and number(1)
    // maps true or false in any case to 1 or 0. A number stays bare only if it reads as one, and
    // text doubles its quotes.
    const Case cases[] = {
        {false, "timestamp", "x", " DEFAULT CURRENT_TIMESTAMP "},
        {false, "date", "2020-01-01", " DEFAULT NOW() "},
        {false, "datetime", "x", " DEFAULT NOW() "},
        {false, "boolean", "1", " DEFAULT 1 "},
        {false, "bit", "b'1'", " DEFAULT b'1' "},
        // full column types of a copy between MySQL databases
        {false, "timestamp(3)", "x", " DEFAULT CURRENT_TIMESTAMP(3) "},
        {false, "datetime(6)", "x", " DEFAULT NOW(6) "},
        {false, "bit(8)", "b'101'", " DEFAULT b'101' "},
        {false, "bit", "1; drop table t", " DEFAULT '1; drop table t' "},
        {false, "varchar(10)", "O'Brien\\", " DEFAULT 'O\\'Brien\\\\' "},
        {true, "date", "CURRENT_DATE", " DEFAULT sysdate "},
        {true, "date", "anything", " DEFAULT sysdate "},
        {true, "timestamp(6)", "x", " DEFAULT CURRENT_TIMESTAMP "},
        {true, "number(1)", "False", " DEFAULT 0 "},
        {true, "number(1)", "TRUE", " DEFAULT 1 "},
        {true, "number(1)", "1", " DEFAULT 1 "},
        // numbers as numbers: a quoted one is read with the inserting session's decimal character
        {true, "number", "12", " DEFAULT 12 "},
        {true, "number(4,2)", "4.99", " DEFAULT 4.99 "},
        {true, "number(4,2)", "4.99); drop table t", " DEFAULT '4.99); drop table t' "},
        {true, "nvarchar2(20)", "it's", " DEFAULT 'it''s' "},
    };
    TMysqlTableCreator mysql;
    TOracleTableCreator oracle;
    for (const Case& c : cases) {
        // One creator of each dialect is reused across all cases, so each BuildSql must build from
        // the new info alone.
        TTableCreator& creator = c.oracle ? static_cast<TTableCreator&>(oracle) : mysql;
        TTableInfo info;
        info.TableName = "T";
        AddColumns(info, {"C=" + c.type});
        info.DefaultValues.SetValues("C", c.value);
        creator.SetTableInfo(&info);
        creator.BuildSql();
        // Matches the whole column line: quoted name, type, clause and the CRLF after the only
        // column.
        const QString quoted = c.oracle ? "\"C\" " : "`C` ";
        EXPECT_TRUE(creator.GetCreateTableSql().contains(quoted + c.type + c.clause + "\r\n"))
            << creator.GetCreateTableSql().toStdString() << " / " << c.clause.toStdString();
    }
}

TEST(TableCreator, FinalColumnNamesKeepTypesAndFlags) {
    TOracleTableCreator creator;
    TTableInfo info;
    info.TableName = "T";
    // Three names share their first 30 characters, Oracle's limit. The first is cut to 30 A's, the
    // other two to 28 A's plus _2 and _3 so they still fit in 30. The short AAAAAAAAAA_2 stays as
    // it is.
    const QString longA = QString(30, 'A') + "_FIRST";
    const QString longB = QString(30, 'A') + "_SECOND";
    const QString longC = QString(30, 'A') + "_THIRD";
    AddColumns(info, {longA + "=number", longB + "=date", longC + "=blob", "AAAAAAAAAA_2=number(1)"});
    info.PrimaryKeyFields.SetValues(longB, "-1");
    info.IndexFields.SetValues("ix", longC);
    info.IndexKinds.SetValues("ix", "NON_UNIQUE");
    creator.SetTableInfo(&info);
    creator.BuildSql();
    const QString first = QString(30, 'A');
    const QString second = QString(28, 'A') + "_2";
    const QString third = QString(28, 'A') + "_3";
    EXPECT_EQ(creator.GetFinalFieldNames(), QStringList({first, second, third, "AAAAAAAAAA_2"}));
    // The key and the index use the final names, so shortening keeps the not-null flag and the
    // index column.
    EXPECT_EQ(creator.GetCreateTableSql(), "create table \"T\" (\r\n\"" + first + "\" number,\r\n\"" +
                                               second + "\" date not null ,\r\n\"" + third +
                                               "\" blob,\r\n\"AAAAAAAAAA_2\" number(1),\r\n"
                                               "CONSTRAINT pk_T PRIMARY KEY(\"" +
                                               second + "\")\r\n)");
    EXPECT_EQ(creator.GetIndexSqls(), QStringList({"create index ix_T on \"T\" (\"" + third + "\")"}));
}

TEST(TableCreator, RepeatedIndexNamesGetNumbers) {
    TOracleTableCreator creator;
    TTableInfo info;
    info.TableName = "T";
    AddColumns(info, {"A=number", "B=number"});
    // Both 41-character names cut to the same 30 I's, and the first one keeps it. The second
    // becomes 27 I's, an underscore and a one- or two-digit number, so the pattern allows either
    // length.
    const QString stem = QString(40, 'I');
    info.IndexFields.SetValues(stem + "1", "A");
    info.IndexFields.SetValues(stem + "2", "B");
    info.IndexKinds.SetValues(stem + "1", "NON_UNIQUE");
    info.IndexKinds.SetValues(stem + "2", "UNIQUE");
    creator.SetTableInfo(&info);
    creator.BuildSql();
    ASSERT_EQ(creator.GetIndexSqls().size(), 2);
    EXPECT_EQ(creator.GetIndexSqls()[0], "create index " + QString(30, 'I') + " on \"T\" (\"A\")");
    const QRegularExpression second("^create unique index " + QString(27, 'I') +
                                    "_([0-9]{1,2}) on \"T\" \\(\"B\"\\)$");
    EXPECT_TRUE(second.match(creator.GetIndexSqls()[1]).hasMatch())
        << creator.GetIndexSqls()[1].toStdString();
}

TEST(TableCreator, ExecutionOrderAndErrors) {
    TOracleTableCreator creator;
    TTableInfo info = OrdersInfo();
    creator.SetTableInfo(&info);
    TRecordingExecutor executor;
    creator.SetSqlExecutor(&executor);
    // CreateTable sends the table statement first, then each index in GetIndexSqls order.
    EXPECT_TRUE(creator.CreateTable());
    EXPECT_EQ(executor.Statements, QStringList({creator.GetCreateTableSql()}) + creator.GetIndexSqls());

    executor.Statements.clear();
    // CreateTableOnly sends only the table. A later CreateIndexes call adds the indexes after it.
    EXPECT_TRUE(creator.CreateTableOnly());
    EXPECT_EQ(executor.Statements, QStringList({creator.GetCreateTableSql()}));
    creator.CreateIndexes();
    EXPECT_EQ(executor.Statements, QStringList({creator.GetCreateTableSql()}) + creator.GetIndexSqls());

    // A failing table statement stops before any index; a failing index stops the rest.
    for (int failAt : {0, 1}) {
        executor.Statements.clear();
        executor.FailAt = failAt;
        EXPECT_THROW(creator.CreateTable(), Exception);
        // FailAt 0 fails the table statement, so one is recorded. FailAt 1 fails the first index,
        // so two are recorded and the second index is never sent.
        EXPECT_EQ(executor.Statements.size(), failAt + 1);
    }
}

TEST(TableCreator, NameNormalization) {
    struct Case {
        QString name, oracle, mysql;
    };
    // Oracle upper-cases and MySQL lower-cases. Spaces, markup and separators become underscores,
    // while brackets, quotes, $ and # are dropped. Full-width parentheses become underscores, and
    // lengths are cut to 30 or 64. Dotted names differ: items.item gives ITEM, but a.b.c gives
    // A_B_C.
    const Case cases[] = {
        {"order_date", "ORDER_DATE", "order_date"},
        {"items.item", "ITEM", "item"},
        {"order-item.item_id", "ORDER_ITEM_ID", "order_item_id"},
        {"a.b.c", "A_B_C", "a_b_c"},
        {"  my name#1 ", "MY_NAME1", "my_name1"},
        {"[x](y)'$\"", "XY", "xy"},
        {"a<br/>b<br>c|d/e,f;g:h+i\tj", "A_B_C_D_E_F_G_H_I_J", "a_b_c_d_e_f_g_h_i_j"},
        {QString::fromUtf8("\xEF\xBC\x88x\xEF\xBC\x89"), "_X_", "_x_"},
        {QString(70, 'n'), QString(30, 'N'), QString(64, 'n')},
    };
    TOracleTableCreator oracle;
    TMysqlTableCreator mysql;
    for (const Case& c : cases) {
        EXPECT_EQ(oracle.NormalizeFieldName(c.name), c.oracle) << c.name.toStdString();
        EXPECT_EQ(mysql.NormalizeFieldName(c.name), c.mysql) << c.name.toStdString();
    }
    EXPECT_EQ(oracle.NormalizeTableName("items.item"), "ITEMS_ITEM"); // dotted shortening is for fields
    EXPECT_EQ(mysql.NormalizeTableName("Sales-2020 Q1"), "sales_2020_q1");
}

TEST(TableCreator, NameValidationMessages) {
    TOracleTableCreator oracle;
    TMysqlTableCreator mysql;
    // Length messages state the dialect's limit. Character messages list the offending characters
    // inside the quotes with spaces between them, so the exact padding is part of the expected
    // text.
    EXPECT_EQ(oracle.ValidateTableName(QString(31, 'T')), "Table Name length can not > 30.");
    EXPECT_EQ(oracle.ValidateTableName(QString(30, 'T')), "");
    EXPECT_EQ(mysql.ValidateFieldName(QString(65, 'f')), "Field Name length can not > 64.");
    EXPECT_EQ(mysql.ValidateIndexName("ix$1"), "Index Name can not contain char \" $  \".");
    EXPECT_EQ(oracle.ValidateFieldName("a b#"), "Field Name can not contain char \" #    \".");
    EXPECT_EQ(oracle.ValidateTableName("t.x-y"), "Table Name can not contain char \" . -  \".");
    EXPECT_EQ(oracle.ValidateFieldName("[ok]\"name\""), ""); // removed quietly, not reported
    EXPECT_EQ(oracle.ValidateFieldName("ORDER_DATE"), "");
}

TEST(TableCreator, ChoicesAndSwitches) {
    TMysqlTableCreator mysql;
    TOracleTableCreator oracle;
    EXPECT_EQ(mysql.GetDataTypes().size(), 32);
    EXPECT_EQ(mysql.GetDataTypes().first(), "bigint");
    EXPECT_EQ(mysql.GetDataTypes().last(), "year");
    EXPECT_EQ(oracle.GetDataTypes().size(), 16);
    EXPECT_EQ(mysql.GetDefaultType(), "varchar(255)");
    EXPECT_EQ(oracle.GetDefaultType(), "nvarchar2(255)");
    EXPECT_EQ(mysql.GetFieldTypeModes(), QStringList({"varchar(255)", "text"}));
    EXPECT_EQ(oracle.GetFieldTypeModes(), QStringList({"nvarchar2(255)", "clob"}));
    EXPECT_TRUE(mysql.GetLobTypes().contains("mediumtext"));
    EXPECT_TRUE(oracle.GetLobTypes().contains("long raw"));
    EXPECT_FALSE(oracle.GetLobTypes().contains("raw"));
    EXPECT_TRUE(mysql.ShowAutoIncrement());
    EXPECT_FALSE(oracle.ShowAutoIncrement());
    EXPECT_TRUE(oracle.ShowDefaultValue() && oracle.ShowNotNull() && oracle.ShowIndexes());
    EXPECT_EQ(oracle.GetMaxTableNameLength(), 30);
    EXPECT_EQ(mysql.GetMaxFieldNameLength(), 64);
}

TEST(TableCreator, DefaultFieldTypeSettingReplacesDefaultType) {
    // The setting is written to config.ini under the temporary config home. Reload makes
    // TConfigIni read the new file before the creator is constructed.
    TTempConfigHome home;
    QDir().mkpath(home.Path() + "/Pendrake");
    QFile file(home.Path() + "/Pendrake/config.ini");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[DBImport]\r\nDefaultFieldType=varchar2(4000)\r\n");
    file.close();
    TConfigIni::Reload();
    TOracleTableCreator oracle;
    EXPECT_EQ(oracle.GetDefaultType(), "varchar2(4000)");
    // The setting replaces only the default type; the two field type modes are unchanged.
    EXPECT_EQ(oracle.GetFieldTypeModes(), QStringList({"nvarchar2(255)", "clob"}));
    TTableInfo info;
    info.TableName = "T";
    info.FieldNames.Add("X");
    oracle.SetTableInfo(&info);
    oracle.BuildSql();
    // X has no type at all, so it gets the configured varchar2(4000).
    EXPECT_EQ(oracle.GetCreateTableSql(), "create table \"T\" (\r\n\"X\" varchar2(4000)\r\n)");
}

// Names from a source dictionary are names: quotes inside are doubled, constraint and index names that
// are no plain identifiers are quoted too, and nothing of a name reaches the statement unquoted.
TEST(TableCreator, HostileNamesAreQuotedAsOneName) {
    TMysqlTableCreator mysql;
    TTableInfo info;
    info.SchemaName = "s`1";
    info.TableName = "t`1; -- 'x' /*";
    AddColumns(info, {"id=int", "a`b=varchar(5)", "c;d -- e=int"});
    info.PrimaryKeyFields.SetValues("id", "-1");
    info.IndexFields.SetValues("ix;--x", "c;d -- e");
    info.IndexKinds.SetValues("ix;--x", "UNIQUE");
    mysql.SetTableInfo(&info);
    mysql.BuildSql();
    EXPECT_EQ(mysql.GetCreateTableSql(), "create table `s``1`.`t``1; -- 'x' /*` (\r\n"
                                         "`id` int not null ,\r\n"
                                         "`a``b` varchar(5),\r\n"
                                         "`c;d -- e` int,\r\n"
                                         "CONSTRAINT `pk_t``1;__'x'/*` PRIMARY KEY(`id`)\r\n"
                                         ") default charset utf8mb4 COLLATE utf8mb4_general_ci");
    EXPECT_EQ(mysql.GetIndexSqls(),
              QStringList({"create unique index `ix;--x` on `s``1`.`t``1; -- 'x' /*` (`c;d -- e`)"}));

    // Oracle cannot write a double quote inside a name: the statement is refused, not sent.
    TOracleTableCreator oracle;
    info.TableName = "T\"1";
    oracle.SetTableInfo(&info);
    EXPECT_THROW(oracle.BuildSql(), Exception);
}
