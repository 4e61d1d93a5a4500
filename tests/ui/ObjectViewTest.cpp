// The database tree of the source end against the private MariaDB: schema switch, the popup items'
// enabling, drop confirmed and cancelled, the data viewer from the tree, empty schemas and a lost
// connection.

#include "UiTestSupport.h"

#include "logon/UDBLogon.h"
#include "logon/mysql/UMysqlDBLogonOption.h"
#include "ui/UCreateTableDlg.h"
#include "ui/UDBObjectView.h"
#include "ui/UMainForm.h"
#include "ui/UViewDataForm.h"
#include "ui/UViewDataModel.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>

class ObjectViewTest : public UiDatabaseTest {
protected:
    void SetUp() override {
        UiDatabaseTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        auto& mysql = static_cast<TMysqlDBLogonOption&>(*Source->GetLogon()->GetLogonOption());
        mysql.Server = Server.host;
        mysql.Port = QString::number(Server.port);
        mysql.Username = Server.user;
        mysql.Password = Server.password;
        mysql.Database = Server.database;
        OpenLogonConnection(mysql, *Source->GetConnection(), *Source->GetLogon()->GetSSHConnection());
        Tree = new QTreeView(&Host);
        Label = new QLabel(&Host);
        Box = new QComboBox(&Host);
        Popup = new QMenu(&Host);
        View = new TDBObjectView(Tree, Label, Box, Popup, &Host);
        View->SetViewDataHandler([this] { ++ViewDataCalls; });
    }

    QStringList Folder(int row) const {
        const QModelIndex folder = Tree->model()->index(row, 0, Tree->model()->index(0, 0));
        QStringList names;
        for (int i = 0; i < Tree->model()->rowCount(folder); ++i) {
            names << Tree->model()->index(i, 0, folder).data().toString();
        }
        return names;
    }
    void Select(int folder, int row) {
        const QModelIndex parent = Tree->model()->index(folder, 0, Tree->model()->index(0, 0));
        Tree->setCurrentIndex(row < 0 ? parent : Tree->model()->index(row, 0, parent));
    }

    QWidget Host;
    QTreeView* Tree = nullptr;
    QLabel* Label = nullptr;
    QComboBox* Box = nullptr;
    QMenu* Popup = nullptr;
    TDBObjectView* View = nullptr;
    int ViewDataCalls = 0;
};

TEST_F(ObjectViewTest, SchemaSwitchRefillsTheTreeAndEmptySchemasShowEmptyFolders) {
    Exec("CREATE TABLE t1 (id INT)");
    const QString other = Server.database + "_other";
    Exec("CREATE DATABASE IF NOT EXISTS `" + other + "`");
    Exec("CREATE TABLE IF NOT EXISTS `" + other + "`.`other one` (id INT)");
    View->Attach(Source.get());
    EXPECT_EQ(Box->currentText(), Server.database);
    EXPECT_EQ(Source->GetDictionary()->CurrentSchema, Server.database);
    EXPECT_EQ(Folder(0), QStringList{"t1"});
    EXPECT_EQ(Popup->actions().first()->text(), "Refresh");
    EXPECT_TRUE(View->RefreshAction()->isEnabled());

    Box->setCurrentIndex(Box->findText(other));
    EXPECT_EQ(Tree->model()->index(0, 0).data().toString(), other);
    EXPECT_EQ(Folder(0), QStringList{"other one"});
    EXPECT_EQ(Source->GetConnection()->Database, other);
    EXPECT_EQ(Source->GetDictionary()->CurrentSchema, other);
    Exec("DROP TABLE `" + other + "`.`other one`");
    View->RefreshAction()->trigger();
    EXPECT_TRUE(Folder(0).isEmpty());
    EXPECT_TRUE(Folder(1).isEmpty());
    Exec("DROP DATABASE `" + other + "`");

    View->Clear();
    EXPECT_EQ(Tree->model()->rowCount(), 0);
    EXPECT_EQ(Box->count(), 0);
    EXPECT_FALSE(View->RefreshAction()->isEnabled());
}

TEST_F(ObjectViewTest, DropAsksFirstAndOnlyTablesCanBeDropped) {
    Exec("CREATE TABLE keep_me (id INT)");
    Exec("CREATE TABLE `drop \"me\"` (id INT)");
    Exec("CREATE VIEW v AS SELECT id FROM keep_me");
    View->Attach(Source.get());
    TPrompterScope prompter;
    Select(0, -1);
    EXPECT_FALSE(View->DropTableAction()->isEnabled()) << "a folder is no table";
    Select(1, 0);
    EXPECT_FALSE(View->DropTableAction()->isEnabled()) << "a view is no table";
    EXPECT_FALSE(View->ViewTableStructAction()->isEnabled());
    Select(0, 0);
    ASSERT_EQ(View->GetSelectedTable(), "drop \"me\"");
    EXPECT_EQ(Source->GetDictionary()->CurrentTable, "drop \"me\"");

    prompter->Answers = {false};
    View->DropTableAction()->trigger();
    EXPECT_EQ(prompter->Messages, QStringList{"Drop table drop \"me\"?"});
    EXPECT_EQ(Folder(0), (QStringList{"drop \"me\"", "keep_me"}));

    prompter->Answers = {true};
    View->DropTableAction()->trigger();
    EXPECT_EQ(Folder(0), QStringList{"keep_me"});
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() AND "
                     "table_name = 'drop \"me\"'"),
              "0");
}

TEST_F(ObjectViewTest, ALostConnectionIsReportedAndTheTreeRefreshesAfterANewLogon) {
    Exec("CREATE TABLE t1 (id INT)");
    View->Attach(Source.get());
    TPrompterScope prompter;
    Source->GetConnection()->Disconnect();
    View->RefreshAction()->trigger();
    ASSERT_EQ(prompter->Messages.size(), 1);
    auto& option = *Source->GetLogon()->GetLogonOption();
    OpenLogonConnection(option, *Source->GetConnection(), *Source->GetLogon()->GetSSHConnection());
    Exec("CREATE TABLE t2 (id INT)");
    View->RefreshAction()->trigger();
    EXPECT_EQ(Folder(0), (QStringList{"t1", "t2"}));
}

TEST_F(ObjectViewTest, ViewingDataNeedsATableOrViewAndPagesThroughTheRows) {
    Exec("CREATE TABLE numbers (n INT PRIMARY KEY, label VARCHAR(20), note TEXT)");
    Exec("INSERT INTO numbers SELECT seq, CONCAT('row ', seq), IF(seq = 2, NULL, '') FROM seq_1_to_1000");
    TMainForm::SetNotShowLaunch(true);
    TPrompterScope prompter;
    TMainForm form(Source.get(), Target.get());
    form.SourceView()->Attach(Source.get());
    auto* tree = Find<QTreeView>(&form, "tvSource");
    tree->setCurrentIndex(tree->model()->index(0, 0));
    form.ViewTableData(true);
    EXPECT_EQ(prompter->Messages, QStringList{"Please select a MySQL table or view."});

    TViewDataForm viewer;
    viewer.SetFactory(Source.get());
    viewer.Open(Source->GetDictionary()->GetSelectAllSql(Server.database, "numbers"));
    viewer.show();
    TViewDataModel* model = viewer.Model();
    QTRY_COMPARE(model->rowCount(), TViewDataModel::BlockSize);
    EXPECT_EQ(Find<QLabel>(&viewer, "lblRecordCount")->text(), "1000 Records");
    EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "n");
    EXPECT_EQ(model->index(1, 1).data().toString(), "row 2");
    EXPECT_EQ(model->index(1, 2).data().toString(), "(null)");
    EXPECT_EQ(model->index(2, 2).data().toString(), "");
    // Scrolling to the end asks for the next block; the window never waits for it.
    auto* grid = Find<QTableView>(&viewer, "grdData");
    grid->scrollToBottom();
    QTRY_VERIFY(model->rowCount() > TViewDataModel::BlockSize);
    // Stop ends the reading; what was read stays.
    const int shown = model->rowCount();
    Find<QPushButton>(&viewer, "btnStop")->click();
    grid->scrollToBottom();
    QTest::qWait(100);
    EXPECT_GE(model->rowCount(), shown);
    EXPECT_LT(model->rowCount(), 1000);
    EXPECT_FALSE(model->canFetchMore({}));
    viewer.close();
}

TEST_F(ObjectViewTest, TheViewerKeepsOnlyTheLastRowsReadHoweverFarTheUserScrolls) {
    Exec("CREATE TABLE many (n INT PRIMARY KEY)");
    Exec("INSERT INTO many SELECT seq FROM seq_1_to_400");
    TViewDataForm viewer;
    viewer.SetFactory(Source.get());
    TViewDataModel* model = viewer.Model();
    model->SetMaxRowsKept(120);
    viewer.Open(Source->GetDictionary()->GetSelectAllSql(Server.database, "many"));
    viewer.show();
    auto* grid = Find<QTableView>(&viewer, "grdData");
    QTRY_COMPARE(model->rowCount(), TViewDataModel::BlockSize);
    for (int i = 0; i < 20 && !model->AtEnd(); ++i) {
        const qint64 before = model->RowsRead();
        grid->scrollToBottom();
        QTRY_VERIFY(model->RowsRead() > before || model->AtEnd());
    }
    EXPECT_TRUE(model->AtEnd());
    EXPECT_EQ(model->RowsRead(), 400);
    EXPECT_EQ(model->rowCount(), 120);
    // The rows held are the last ones, numbered as in the result.
    EXPECT_EQ(model->index(0, 0).data().toString(), "281");
    EXPECT_EQ(model->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), "281");
    EXPECT_TRUE(Find<QLabel>(&viewer, "lblStatus")->text().contains("keeps the last 120 rows"));
}

TEST_F(ObjectViewTest, CreateTableAndTableStructRunThroughTheCreateTableDialog) {
    Exec("CREATE TABLE shown (id INT NOT NULL PRIMARY KEY, name VARCHAR(40))");
    View->Attach(Source.get());
    TPrompterScope prompter;
    // Create Table: the empty dialog, then the outcome window, then the tree shows the new table.
    bool sawOutcome = false;
    OnNextModal([this, &sawOutcome](QWidget* modal) {
        auto* dialog = qobject_cast<TCreateTableDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The tree's schema reaches the dialog.
        EXPECT_EQ(Find<QComboBox>(dialog, "cbbSchema")->currentText(),
                  Source->GetDictionary()->CurrentSchema);
        Find<QLineEdit>(dialog, "edtTableName")->setText("made_in_tree");
        Find<QPushButton>(dialog, "btnInsertColumn")->click();
        dialog->Columns()->item(0, TCreateTableDlg::colName)->setText("id");
        OnNextModal([&sawOutcome](QWidget* outcome) {
            sawOutcome = outcome->windowTitle() == "Sql Message";
            outcome->close();
        });
        Find<QPushButton>(dialog, "btnOK")->click();
    });
    View->CreateTableAction()->trigger();
    EXPECT_TRUE(sawOutcome);
    EXPECT_EQ(Folder(0), (QStringList{"made_in_tree", "shown"}))
        << prompter->Messages.join('\n').toStdString();

    // View Table Struct: the selected table, read-only.
    Select(0, 1);
    OnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<TCreateTableDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(Find<QLineEdit>(dialog, "edtTableName")->text(), "shown");
        EXPECT_EQ(dialog->Columns()->rowCount(), 2);
        EXPECT_FALSE(Find<QPushButton>(dialog, "btnInsertColumn")->isVisible());
        Find<QPushButton>(dialog, "btnOK")->click();
    });
    View->ViewTableStructAction()->trigger();
    EXPECT_TRUE(prompter->Messages.isEmpty()) << prompter->Messages.join('\n').toStdString();
}
