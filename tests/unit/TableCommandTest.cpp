/*
 * Tests the table-creation commands using two doubles: an executor that records SQL instead of
 * running it, and a dialog that stands in for the front end. The field-kind mapping is checked
 * against its debug log lines. CreateDestTableCommand is checked against the exact statement it
 * sends. CreateTableCommand is checked against the field list it gives the dialog and the table
 * name it reads back. The dialog factory is process-wide state set through
 * SetCreateTableDialogFactory, so the dialog test sets it to null at both its start and its end.
 */
#include "core/UException.h"
#include "logon/UDBObjectFactory.h"
#include "logon/USqlExecutor.h"
#include "model/UTableInfo.h"
#include "statements/UCreateDestTableCommand.h"
#include "statements/UCreateTableCommand.h"
#include "statements/UTableCreateHelper.h"
#include "statements/UTableCreator.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {
// Every statement succeeds and is kept in the order it was executed.
class TRecordingExecutor : public TSqlExecutor {
public:
    bool Execute(const QString& sqlText) override {
        Statements.append(sqlText);
        return true;
    }
    QStringList Statements;
};

// Stands in for the front end's dialog: remembers what it was given, "creates" on Execute.
class TDialogDouble : public ICreateTableDialog {
public:
    void SetCreator(TTableCreator* creator) override { Creator = creator; }
    void SetDictionary(TDBDictionary*) override {}
    void SetTableName(const QString& name) override { TableName = name; }
    void SetFields(const TStringList& fields) override { Fields = fields; }
    void ShowTable(TTableInfo* info) override { TableName = info->TableName; }
    void SetReadOnly(bool) override {}
    // Adding _ENTERED shows that the command reads the name back from the dialog rather than
    // keeping its own.
    QString GetTableName() const override { return TableName + "_ENTERED"; }
    // Succeeds only if a creator was passed in first.
    bool Execute() override { return Creator != nullptr; }

    // These are static so the test can read them without a pointer to the instance the factory
    // made.
    static inline TTableCreator* Creator = nullptr;
    static inline QString TableName;
    static inline TStringList Fields;
};
} // namespace

TEST(TableCreateHelper, MapsFieldKindsAndLogs) {
    TTableCreateHelper helper;
    TStringList kinds({"ID=ftInteger", "NAME=ftWideString", "AT=ftDateTime", "MEMO=ftMemo", "N=ftFMTBcd"});
    TLogCapture log;
    helper.MapFieldKinds(kinds, "Oracle");
    const QStringList mapped = {"ID=number", "NAME=nvarchar2(255)", "AT=date", "MEMO=clob",
                                "N=varchar2(255)"};
    EXPECT_EQ(helper.GetFieldTypes().Items(), mapped);
    // Four debug lines appear: the source type, which is Query here, the kind list, the
    // destination type and the mapped list.
    EXPECT_EQ(log.Lines(),
              QStringList({"[debug]\tSource DB Type: Query", "[debug]\t" + kinds.Text(),
                           "[debug]\tDest DB Type: Oracle", "[debug]\t" + TStringList(mapped).Text()}));

    // For MySQL the long-varchar rule applies to the mapped list.
    TStringList many;
    for (int i = 0; i < 100; ++i) {
        many.Add(QStringLiteral("C%1=ftString").arg(i));
    }
    helper.MapFieldKinds(many, "MySQL");
    EXPECT_EQ(helper.GetFieldTypes().Values("C0"), "text"); // 100 * 255 > 20000
}

TEST(CreateDestTableCommand, CreatesFromFieldList) {
    TRecordingExecutor executor;
    TCreateDestTableCommand command("Oracle", &executor);
    const TStringList fields({"order id=number", "items.item", "note=clob"});
    // For Oracle the table name's space becomes an underscore and the name is upper-cased. The
    // dotted field items.item keeps only ITEM, and a field with no type gets nvarchar2(255).
    EXPECT_EQ(command.CreateFromFieldList("SCOTT", "new orders", fields), "NEW_ORDERS");
    EXPECT_EQ(executor.Statements, QStringList({"create table \"SCOTT\".\"NEW_ORDERS\" (\r\n"
                                                "\"ORDER_ID\" number,\r\n"
                                                "\"ITEM\" nvarchar2(255),\r\n"
                                                "\"NOTE\" clob\r\n)"}));
    command.CreateIndexes(); // none for a field list
    EXPECT_EQ(executor.Statements.size(), 1);
}

TEST(CreateTableCommand, DialogFieldsFromNamesOrTypes) {
    auto creator = TTableCreator::Create("Oracle");
    TTableCreateHelper helper;
    TCreateTableCommand command(creator.get(), nullptr, &helper);
    // An empty name becomes Field_ plus its column position. A name already taken, ignoring case,
    // gets the first free suffix from _2: the second A becomes A_2, a becomes a_3 because a_2
    // matches A_2, and the given A_2 becomes A_2_2.
    helper.SetFieldNames({"A", "", "A", "a", "", "A_2"});
    EXPECT_EQ(command.GetDialogFields().Items(),
              QStringList({"A=nvarchar2(255)", "Field_1=nvarchar2(255)", "A_2=nvarchar2(255)",
                           "a_3=nvarchar2(255)", "Field_4=nvarchar2(255)", "A_2_2=nvarchar2(255)"}));
    // Once field types are set, they are used as given and the names are ignored.
    helper.SetFieldTypes(TStringList({"X=number"}));
    EXPECT_EQ(command.GetDialogFields().Items(), QStringList({"X=number"}));
}

TEST(CreateTableCommand, ShowsTheDialog) {
    // With no dialog factory set, CreateFromFields throws.
    SetCreateTableDialogFactory(nullptr);
    auto creator = TTableCreator::Create("Mysql");
    TTableCreateHelper helper;
    helper.TableName = "proposed";
    helper.SetFieldNames({"a"});
    TCreateTableCommand command(creator.get(), nullptr, &helper);
    EXPECT_THROW(command.CreateFromFields(), Exception);

    SetCreateTableDialogFactory([] { return std::make_unique<TDialogDouble>(); });
    EXPECT_TRUE(command.CreateFromFields());
    EXPECT_EQ(TDialogDouble::Creator, creator.get());
    // The MySQL creator's default type, varchar(255), fills in the untyped field.
    EXPECT_EQ(TDialogDouble::Fields.Items(), QStringList({"a=varchar(255)"}));
    EXPECT_EQ(command.GetTableName(), "proposed_ENTERED");
    TTableInfo info;
    info.TableName = "described";
    EXPECT_TRUE(command.CreateFromDescription(&info));
    EXPECT_EQ(command.GetTableName(), "described_ENTERED");
    SetCreateTableDialogFactory(nullptr);
}
