// The database tree of the source end against the private MariaDB: schema switch, the popup items'
// enabling, drop confirmed and cancelled, the data viewer from the tree, empty schemas and a lost
// connection.

#include "UiTestSupport.h"

#include "logon/UDBLogon.h"
#include "logon/mysql/UMysqlDBLogonOption.h"
#include "ui/UCreateTableDlg.h"
#include "ui/UDBObjectView.h"
#include "ui/UMDIPager.h"
#include "ui/UMainForm.h"
#include "ui/UQsci.h"
#include "ui/USqlForm.h"
#include "ui/USqlResultModel.h"
#include "ui/UViewDataForm.h"
#include "ui/UViewDataModel.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <cstdio>

// Builds a TDBObjectView on bare widgets owned by Host instead of inside a main form, so each test
// drives the tree, label, combo box and popup directly.
class ObjectViewTest : public UiDatabaseTest {
protected:
    void SetUp() override {
        UiDatabaseTest::SetUp();
        // Stops when the base setup failed, so no view is built on a connection that is not there.
        if (HasFatalFailure()) {
            return;
        }
        ConnectSource();
        // Every widget is parented to Host and destroyed with it; they are made before View, whose
        // constructor takes them.
        Tree = new QTreeView(&Host);
        Label = new QLabel(&Host);
        Box = new QComboBox(&Host);
        Popup = new QMenu(&Host);
        View = new TDBObjectView(Tree, Label, Box, Popup, &Host);
        // Viewing data from the tree only increments a counter here, so no viewer window opens.
        View->SetViewDataHandler([this] { ++ViewDataCalls; });
    }

    // The names arrive from the background: waits for the refresh under way.
    static bool Settled(TDBObjectView* view) {
        // Polls for up to 20000 ms and returns false on timeout, which the callers turn into a
        // fatal assertion.
        return QTest::qWaitFor([view] { return !view->IsRefreshing(); }, 20000);
    }
    bool Settled() const { return Settled(View); }

    // Lists the names under the row-th folder of the schema node: 0 for tables, 1 for views.
    QStringList Folder(int row) const {
        const QModelIndex folder = Tree->model()->index(row, 0, Tree->model()->index(0, 0));
        QStringList names;
        for (int i = 0; i < Tree->model()->rowCount(folder); ++i) {
            names << Tree->model()->index(i, 0, folder).data().toString();
        }
        return names;
    }
    // A negative row selects the folder itself, so Select(0, -1) selects the tables folder and
    // Select(1, 0) selects the first view.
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
    // Example: a test database named d gives a second schema named d_other.
    const QString other = Server.database + "_other";
    // IF NOT EXISTS lets the test run again when an earlier failed run left the schema behind,
    // since the DROP DATABASE at the end is skipped on a fatal failure.
    Exec("CREATE DATABASE IF NOT EXISTS `" + other + "`");
    Exec("CREATE TABLE IF NOT EXISTS `" + other + "`.`other one` (id INT)");
    View->Attach(Source.get());
    // Checked right after Attach, before the background read can finish.
    EXPECT_TRUE(View->IsRefreshing()) << "the names are read in the background";
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Box->currentText(), Server.database);
    EXPECT_EQ(Source->GetDictionary()->CurrentSchema, Server.database);
    EXPECT_EQ(Folder(0), QStringList{"t1"});
    EXPECT_EQ(Popup->actions().first()->text(), "Refresh");
    EXPECT_TRUE(View->RefreshAction()->isEnabled());

    // Picking another schema in the combo box starts a new background refresh and switches the
    // connection's database as well, as checked below.
    Box->setCurrentIndex(Box->findText(other));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Tree->model()->index(0, 0).data().toString(), other);
    EXPECT_EQ(Folder(0), QStringList{"other one"});
    EXPECT_EQ(Source->GetConnection()->Database, other);
    EXPECT_EQ(Source->GetDictionary()->CurrentSchema, other);
    Exec("DROP TABLE `" + other + "`.`other one`");
    View->RefreshAction()->trigger();
    ASSERT_TRUE(Settled());
    // With the schema emptied, both folders still exist but have no children.
    EXPECT_TRUE(Folder(0).isEmpty());
    EXPECT_TRUE(Folder(1).isEmpty());
    Exec("DROP DATABASE `" + other + "`");

    // Clear empties the tree and the combo box and disables Refresh, since there is nothing left
    // to refresh.
    View->Clear();
    EXPECT_EQ(Tree->model()->rowCount(), 0);
    EXPECT_EQ(Box->count(), 0);
    EXPECT_FALSE(View->RefreshAction()->isEnabled());
}

TEST_F(ObjectViewTest, DropAsksFirstAndOnlyTablesCanBeDropped) {
    Exec("CREATE TABLE keep_me (id INT)");
    // The double quotes test quoting in the drop statement; by name order this table comes before
    // keep_me.
    Exec("CREATE TABLE `drop \"me\"` (id INT)");
    Exec("CREATE VIEW v AS SELECT id FROM keep_me");
    View->Attach(Source.get());
    ASSERT_TRUE(Settled());
    TPrompterScope prompter;
    // Folder rows, views and tables are selected in turn; only a table may enable Drop Table, and
    // a view also disables View Table Struct.
    Select(0, -1);
    EXPECT_FALSE(View->DropTableAction()->isEnabled()) << "a folder is no table";
    Select(1, 0);
    EXPECT_FALSE(View->DropTableAction()->isEnabled()) << "a view is no table";
    EXPECT_FALSE(View->ViewTableStructAction()->isEnabled());
    Select(0, 0);
    ASSERT_EQ(View->GetSelectedTable(), "drop \"me\"");
    EXPECT_EQ(Source->GetDictionary()->CurrentTable, "drop \"me\"");

    // The prompter answers no to the confirmation, so the table must stay and the tree must not
    // change.
    prompter->Answers = {false};
    View->DropTableAction()->trigger();
    // The confirmation shows the raw name, without quoting.
    EXPECT_EQ(prompter->Messages, QStringList{"Drop table drop \"me\"?"});
    EXPECT_EQ(Folder(0), (QStringList{"drop \"me\"", "keep_me"}));

    // A yes answer drops the table, and the tree is then refilled in the background.
    prompter->Answers = {true};
    View->DropTableAction()->trigger();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Folder(0), QStringList{"keep_me"});
    // A count of "0" confirms that the table is gone on the server and not only from the tree.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() AND "
                     "table_name = 'drop \"me\"'"),
              "0");
}

TEST_F(ObjectViewTest, ALostConnectionIsReportedAndTheTreeRefreshesAfterANewLogon) {
    Exec("CREATE TABLE t1 (id INT)");
    View->Attach(Source.get());
    ASSERT_TRUE(Settled());
    TPrompterScope prompter;
    // The connection is cut under the view, so the refresh must report exactly one message.
    Source->GetConnection()->Disconnect();
    View->RefreshAction()->trigger();
    ASSERT_EQ(prompter->Messages.size(), 1);
    auto& option = *Source->GetLogon()->GetLogonOption();
    // Reconnects with the same stored logon option, as a new logon would.
    OpenLogonConnection(option, *Source->GetConnection(), *Source->GetLogon()->GetSSHConnection());
    Exec("CREATE TABLE t2 (id INT)");
    View->RefreshAction()->trigger();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Folder(0), (QStringList{"t1", "t2"}));
}

TEST_F(ObjectViewTest, ViewingDataNeedsATableOrViewAndPagesThroughTheRows) {
    Exec("CREATE TABLE numbers (n INT PRIMARY KEY, label VARCHAR(20), note TEXT)");
    // MariaDB's seq_1_to_1000 gives n from 1 to 1000; note is NULL for row 2 and the empty string
    // for every other row.
    Exec("INSERT INTO numbers SELECT seq, CONCAT('row ', seq), IF(seq = 2, NULL, '') FROM seq_1_to_1000");
    TMainForm::SetNotShowLaunch(true);
    TPrompterScope prompter;
    TMainForm form(Source.get(), Target.get());
    form.SourceView()->Attach(Source.get());
    ASSERT_TRUE(Settled(form.SourceView()));
    auto* tree = Find<QTreeView>(&form, "tvSource");
    // Only the schema node is selected, so asking to view data gives the message instead of
    // opening a window.
    tree->setCurrentIndex(tree->model()->index(0, 0));
    form.ViewTableData(true);
    EXPECT_EQ(prompter->Messages, QStringList{"Please select a MySQL table or view."});

    // A table opens in an SQL window of its side, its select-all statement run at once.
    const QModelIndex tables = tree->model()->index(0, 0, tree->model()->index(0, 0));
    // The first table in the tables folder, and here the only one: numbers.
    tree->setCurrentIndex(tree->model()->index(0, 0, tables));
    form.ViewTableData(true);
    ASSERT_EQ(form.Pager()->PageCount(), 1);
    const QString sql = Source->GetDictionary()->GetSelectAllSql(Server.database, "numbers");
    // The tab caption is the side and database type followed by the select-all statement.
    EXPECT_EQ(Find<QTabBar>(&form, "tabMDI")->tabText(0), "Source MySQL: " + sql);
    auto* sqlForm = form.Pager()->PageWindow(0)->findChild<TSqlForm*>();
    ASSERT_NE(sqlForm, nullptr);
    EXPECT_EQ(Find<QsciScintilla>(sqlForm, "edtSql")->text(), sql);
    QTRY_COMPARE_WITH_TIMEOUT(sqlForm->Model()->rowCount() > 0, true, 20000);
    // Row index 1 holds n = 2, so its label column reads "row 2".
    EXPECT_EQ(sqlForm->Model()->index(1, 1).data().toString(), "row 2");
    // The first word of the status line is the row count of the result.
    EXPECT_EQ(Find<QLabel>(sqlForm, "lblStatus")->text().section(' ', 0, 0), "1000");
    form.Pager()->CloseAll();

    TViewDataForm viewer;
    viewer.SetFactory(Source.get());
    viewer.Open(Source->GetDictionary()->GetSelectAllSql(Server.database, "numbers"));
    viewer.show();
    TViewDataModel* model = viewer.Model();
    // Only the first block is loaded at the start, so the row count equals BlockSize.
    QTRY_COMPARE(model->rowCount(), TViewDataModel::BlockSize);
    EXPECT_EQ(Find<QLabel>(&viewer, "lblRecordCount")->text(), "1000 Records");
    EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "n");
    EXPECT_EQ(model->index(1, 1).data().toString(), "row 2");
    // A NULL is shown as "(null)" (row index 1, n = 2), while the empty string of row index 2
    // stays empty, so the two can be told apart.
    EXPECT_EQ(model->index(1, 2).data().toString(), "(null)");
    EXPECT_EQ(model->index(2, 2).data().toString(), "");
    // Scrolling to the end asks for the next block; the window never waits for it.
    auto* grid = Find<QTableView>(&viewer, "grdData");
    grid->scrollToBottom();
    // Scrolling to the bottom requests the next block; the count is polled because the rows arrive
    // later.
    QTRY_VERIFY(model->rowCount() > TViewDataModel::BlockSize);
    // Stop ends the reading; what was read stays.
    const int shown = model->rowCount();
    Find<QPushButton>(&viewer, "btnStop")->click();
    grid->scrollToBottom();
    QTest::qWait(100);
    // After Stop, rows already read are kept, fewer than all 1000 have arrived, and the model
    // offers no further fetch.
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
    // The cap is set before Open, so it holds from the first block on.
    model->SetMaxRowsKept(120);
    viewer.Open(Source->GetDictionary()->GetSelectAllSql(Server.database, "many"));
    viewer.show();
    auto* grid = Find<QTableView>(&viewer, "grdData");
    QTRY_COMPARE(model->rowCount(), TViewDataModel::BlockSize);
    // At most 20 scrolls; each waits until more rows have been read or the end is reached, so a
    // stalled read ends the loop instead of hanging it.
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
    ASSERT_TRUE(Settled());
    TPrompterScope prompter;
    // Create Table: the empty dialog, then the outcome window, then the tree shows the new table.
    bool sawOutcome = false;
    // The outer handler fills the create-table dialog, and the nested handler registered before OK
    // closes the outcome window that OK opens.
    OnNextModal([this, &sawOutcome](QWidget* modal) {
        auto* dialog = qobject_cast<TCreateTableDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The tree's schema reaches the dialog.
        EXPECT_EQ(Find<QComboBox>(dialog, "cbbSchema")->currentText(),
                  Source->GetDictionary()->CurrentSchema);
        Find<QLineEdit>(dialog, "edtTableName")->setText("made_in_tree");
        Find<QPushButton>(dialog, "btnInsertColumn")->click();
        // The inserted column is row 0 of the grid; it is named id.
        dialog->Columns()->item(0, TCreateTableDlg::colName)->setText("id");
        OnNextModal([&sawOutcome](QWidget* outcome) {
            sawOutcome = outcome->windowTitle() == "Sql Message";
            outcome->close();
        });
        Find<QPushButton>(dialog, "btnOK")->click();
    });
    View->CreateTableAction()->trigger();
    // Stays false unless a window titled "Sql Message" appeared after OK.
    EXPECT_TRUE(sawOutcome);
    ASSERT_TRUE(Settled());
    // The new table is listed before "shown" in name order, and any prompter messages are printed
    // if the list differs.
    EXPECT_EQ(Folder(0), (QStringList{"made_in_tree", "shown"}))
        << prompter->Messages.join('\n').toStdString();

    // View Table Struct: the selected table, read-only.
    Select(0, 1);
    OnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<TCreateTableDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(Find<QLineEdit>(dialog, "edtTableName")->text(), "shown");
        // Both columns of shown, id and name, must be read into the dialog.
        EXPECT_EQ(dialog->Columns()->rowCount(), 2);
        // In read-only mode the insert-column button is hidden.
        EXPECT_FALSE(Find<QPushButton>(dialog, "btnInsertColumn")->isVisible());
        Find<QPushButton>(dialog, "btnOK")->click();
    });
    View->ViewTableStructAction()->trigger();
    // Viewing the structure must raise no message.
    EXPECT_TRUE(prompter->Messages.isEmpty()) << prompter->Messages.join('\n').toStdString();
}

// A schema of thousands of tables (named by PENDRAKE_TREE_SCHEMA; making one takes minutes, so the
// suite does not): the longest time the window stops answering while the tree refreshes, against
// reading the names on the window's thread.
TEST_F(ObjectViewTest, ALargeSchemaRefreshesWithoutHoldingTheWindow) {
    const QString schema = qEnvironmentVariable("PENDRAKE_TREE_SCHEMA");
    // The test is skipped when no such schema is named.
    if (schema.isEmpty()) {
        GTEST_SKIP() << "set PENDRAKE_TREE_SCHEMA to a schema of many tables";
    }
    View->Attach(Source.get());
    ASSERT_TRUE(Settled());
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticker;
    // The ticker should fire every 5 ms; each gap between ticks is measured, so if the window is
    // held for 80 ms the gap is about 80 and becomes the longest.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    ticker.start(5);
    Box->setCurrentIndex(Box->findText(schema));
    ASSERT_TRUE(Settled());
    // Again with the open folder refilled.
    Tree->expand(Tree->model()->index(0, 0, Tree->model()->index(0, 0)));
    View->RefreshAction()->trigger();
    ASSERT_TRUE(Settled());
    const qint64 total = clock.elapsed();
    ticker.stop();
    const int tables = Tree->model()->rowCount(Tree->model()->index(0, 0, Tree->model()->index(0, 0)));
    clock.restart();
    // For comparison, the same names are read directly on this thread and timed.
    const QStringList names = Source->GetDictionary()->GetTableNames(schema);
    const qint64 onWindowThread = clock.elapsed();
    std::printf("%d tables: refreshed twice in %lld ms, window held at most %lld ms; the names read on the "
                "window's thread took %lld ms\n",
                tables, static_cast<long long>(total), static_cast<long long>(longest),
                static_cast<long long>(onWindowThread));
    EXPECT_EQ(tables, names.size());
    // The longest hold of the window must stay under 100 ms, however many tables there are.
    EXPECT_LT(longest, 100);
}
