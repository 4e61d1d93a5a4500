// The create-table dialog with the MySQL table creator: filling from columns and descriptions, the
// editing rules, every OK check in its order, and the DDL it runs against the private MariaDB.

#include "UiTestSupport.h"

#include "logon/UDBDictionary.h"
#include "logon/UDBLogon.h"
#include "logon/mysql/UMysqlDBLogonOption.h"
#include "model/UTableInfo.h"
#include "statements/UTableCreator.h"
#include "ui/UCreateTableDlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace {
// Collects the result messages and SQL that the dialog reports instead of showing them, so tests
// can check what OK did and which statement it ran.
class TRecordingCreateTableDlg : public TCreateTableDlg {
public:
    QStringList Results;
    QString LastSql;

protected:
    void ShowSqlMessage(const QString& message, const QString& sql, bool) override {
        Results << message;
        LastSql = sql;
    }
};
} // namespace

class CreateTableDlgTest : public UiDatabaseTest {
protected:
    // Stops when the base setup failed fatally, because the source connection and the server are
    // then unusable.
    void SetUp() override {
        UiDatabaseTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ConnectSource();
        Creator = TTableCreator::Create("Mysql");
        // The creator runs its statements through the source's executor, so the DDL reaches this
        // process's database on the private server.
        Creator->SetSqlExecutor(Source->GetSqlExecutor());
        Dialog.SetCreator(Creator.get());
        Dialog.SetDictionary(Source->GetDictionary());
        Dialog.show();
    }

    QStandardItemModel* Columns() { return Dialog.Columns(); }
    QString Cell(int row, int column) { return Columns()->item(row, column)->text(); }
    void SetCell(int row, int column, const QString& text) { Columns()->item(row, column)->setText(text); }
    void Tick(int row, int column, bool on) {
        Columns()->item(row, column)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    bool Ticked(int row, int column) { return Columns()->item(row, column)->checkState() == Qt::Checked; }

    // Declared before Dialog, so Dialog is destroyed first while the creator it points to still
    // exists.
    std::unique_ptr<TTableCreator> Creator;
    TRecordingCreateTableDlg Dialog;
};

TEST_F(CreateTableDlgTest, ColumnsFromAListGetUniqueNamesAndTheTypeModeRestoresThem) {
    TStringList fields;
    // Three names differ from each other only in case. After folding to lower case, a clash gets
    // "_001", and that suffix is added again if the new name is also taken: "NAME" becomes "name",
    // then "name_001", then "name_001_001". The empty type falls back to the creator's default.
    fields.SetText("id=int\nName=varchar(20)\nname=\nNAME=text");
    Dialog.SetFields(fields);
    ASSERT_EQ(Columns()->rowCount(), 4);
    EXPECT_EQ(Cell(0, TCreateTableDlg::colName), "id");
    EXPECT_EQ(Cell(1, TCreateTableDlg::colName), "name"); // MySQL column names are folded to lower case
    EXPECT_EQ(Cell(2, TCreateTableDlg::colName), "name_001");
    EXPECT_EQ(Cell(3, TCreateTableDlg::colName), "name_001_001");
    EXPECT_EQ(Cell(2, TCreateTableDlg::colType), Creator->GetDefaultType());

    auto* mode = Find<QComboBox>(&Dialog, "cbbFieldTypeMode");
    EXPECT_EQ(mode->currentText(), "Auto Detect");
    ASSERT_GT(mode->count(), 1);
    // Index 1 gives every row the same type, and index 0 restores the types read from the list.
    mode->setCurrentIndex(1);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(Cell(row, TCreateTableDlg::colType), mode->itemText(1));
    }
    mode->setCurrentIndex(0);
    EXPECT_EQ(Cell(0, TCreateTableDlg::colType), "int");
    EXPECT_EQ(Cell(3, TCreateTableDlg::colType), "text");

    // Unticking Not Null clears the key and auto-increment ticks of its row.
    Tick(0, TCreateTableDlg::colNotNull, true);
    Tick(0, TCreateTableDlg::colPrimaryKey, true);
    Tick(0, TCreateTableDlg::colAutoIncrement, true);
    Tick(0, TCreateTableDlg::colNotNull, false);
    EXPECT_FALSE(Ticked(0, TCreateTableDlg::colPrimaryKey));
    EXPECT_FALSE(Ticked(0, TCreateTableDlg::colAutoIncrement));
}

TEST_F(CreateTableDlgTest, OkChecksInOrderThenCreatesTheTable) {
    TPrompterScope prompter;
    auto* ok = Find<QPushButton>(&Dialog, "btnOK");
    // Clicks OK and takes the latest prompter message, or an empty string when OK raised none.
    // Each step below fixes one problem, so the next press must name the next check in order.
    const auto press = [&] {
        ok->click();
        return prompter->Messages.isEmpty() ? QString() : prompter->Messages.takeLast();
    };
    EXPECT_EQ(press(), "Please input Table Name");
    Find<QLineEdit>(&Dialog, "edtTableName")->setText("made_here");
    EXPECT_EQ(press(), "No Field, Please add");
    Find<QPushButton>(&Dialog, "btnInsertColumn")->click();
    EXPECT_EQ(press(), "Please input Field Name, Row: 1");
    SetCell(0, TCreateTableDlg::colName, "id");
    // The inserted column comes with a type, so the type is cleared to reach the data-type check.
    SetCell(0, TCreateTableDlg::colType, "");
    EXPECT_EQ(press(), "Please select Data Type, Row: 1");
    SetCell(0, TCreateTableDlg::colType, "longtext");
    Tick(0, TCreateTableDlg::colNotNull, true);
    Tick(0, TCreateTableDlg::colPrimaryKey, true);
    EXPECT_EQ(press(), "can not set primary key to data type longtext");
    SetCell(0, TCreateTableDlg::colType, "int");
    Find<QPushButton>(&Dialog, "btnInsertColumn")->click();
    // Names are trimmed before they are compared, so " id " clashes with row 1.
    SetCell(1, TCreateTableDlg::colName, " id ");
    EXPECT_EQ(press(), "Duplicate column name \"id\" at row 1 and row 2");
    SetCell(1, TCreateTableDlg::colName, "label");
    SetCell(1, TCreateTableDlg::colType, "varchar(30)");
    Find<QPushButton>(&Dialog, "btnInsertIndex")->click();
    EXPECT_EQ(press(), "Please input Index Name, Row: 1");
    Dialog.Indexes()->item(0, TCreateTableDlg::idxName)->setText("ix_label");
    EXPECT_EQ(press(), "Please input Columns, Row: 1");
    Dialog.Indexes()->item(0, TCreateTableDlg::idxColumns)->setText("label");

    // View SQL shows the statement that OK will run.
    Find<QAction>(&Dialog, "actViewSql")->trigger();
    const QString shown = Find<QPlainTextEdit>(&Dialog, "mmoSql")->toPlainText();
    EXPECT_TRUE(shown.contains("made_here")) << shown.toStdString();
    Find<QAction>(&Dialog, "actViewForm")->trigger();

    // No message means every check passed and the statement ran on the server.
    EXPECT_EQ(press(), QString());
    EXPECT_EQ(Dialog.Results, QStringList{"Table created."});
    EXPECT_TRUE(Dialog.Created());
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
    // Reads the table's columns in order from information_schema for the connection's current
    // database.
    EXPECT_EQ(
        Scalar("SELECT GROUP_CONCAT(column_name ORDER BY ordinal_position) FROM information_schema.columns "
               "WHERE table_schema = DATABASE() AND table_name = 'made_here'"),
        "id,label");
    EXPECT_EQ(Scalar("SELECT column_key FROM information_schema.columns WHERE table_schema = DATABASE() AND "
                     "table_name = 'made_here' AND column_name = 'id'"),
              "PRI");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM information_schema.statistics WHERE table_schema = DATABASE() AND "
                     "table_name = 'made_here' AND index_name = 'ix_label'"),
              "1");
}

TEST_F(CreateTableDlgTest, AFailedCreationReportsTheStatementAndStaysOpen) {
    // A table of the same name already exists, so the CREATE fails on the server.
    Exec("CREATE TABLE already (id INT)");
    TPrompterScope prompter;
    Find<QLineEdit>(&Dialog, "edtTableName")->setText("already");
    Find<QPushButton>(&Dialog, "btnInsertColumn")->click();
    SetCell(0, TCreateTableDlg::colName, "id");
    // The inserted column keeps its default type, so a name is all it needs to pass the checks.
    Find<QPushButton>(&Dialog, "btnOK")->click();
    ASSERT_EQ(Dialog.Results.size(), 1);
    EXPECT_TRUE(Dialog.Results[0].startsWith("Table create failed.")) << Dialog.Results[0].toStdString();
    EXPECT_TRUE(Dialog.Results[0].contains("already exists")) << Dialog.Results[0].toStdString();
    EXPECT_TRUE(Dialog.LastSql.contains("already"));
    EXPECT_FALSE(Dialog.Created());
    EXPECT_TRUE(Dialog.isVisible());
}

TEST_F(CreateTableDlgTest, TheStructureViewShowsATableReadOnly) {
    Exec("CREATE TABLE shown (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, name VARCHAR(40) DEFAULT 'x', "
         "KEY ix_name (name))");
    auto info = Source->GetDictionary()->GetTableInfo(Server.database, "shown");
    Dialog.ShowTable(info.get());
    // In read-only mode the editing buttons are hidden, and OK accepts without running anything,
    // so no result message is recorded.
    Dialog.SetReadOnly(true);
    EXPECT_EQ(Find<QLineEdit>(&Dialog, "edtTableName")->text(), "shown");
    ASSERT_EQ(Columns()->rowCount(), 2);
    EXPECT_TRUE(Ticked(0, TCreateTableDlg::colPrimaryKey));
    EXPECT_TRUE(Ticked(0, TCreateTableDlg::colAutoIncrement));
    EXPECT_EQ(Cell(1, TCreateTableDlg::colName), "name");
    EXPECT_EQ(Dialog.Indexes()->rowCount(), 1);
    EXPECT_FALSE(Find<QPushButton>(&Dialog, "btnInsertColumn")->isVisible());
    Find<QPushButton>(&Dialog, "btnOK")->click();
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(Dialog.Results.isEmpty());
}
