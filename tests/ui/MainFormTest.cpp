// The main window as a user meets it: logon through the two-page dialog, the actions it enables,
// the title, the trees, logoff, and the start-task dialog on the first show only.

#include "UiTestSupport.h"

#include "logon/UDBLogon.h"
#include "logon/UDBLogonOption.h"
#include "logon/mysql/UMysqlDBLogonOption.h"
#include "logon/oracle/UOracleDBLogonOption.h"
#include "ui/UDBInfoDlg.h"
#include "ui/UDBObjectView.h"
#include "ui/UMDIPager.h"
#include "ui/UMainForm.h"
#include "ui/UVeltrixLogonForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

// Takes the place of the browser and mail program: records what would have been opened.
class TUrlRecorder : public QObject {
    Q_OBJECT
public:
    // Filled by Open, one entry per URL in the order the handlers were called, so index 0, 1 and 2
    // below match the order in which the three help actions are triggered.
    QList<QUrl> Opened;
public Q_SLOTS:
    // QDesktopServices::setUrlHandler calls this by its name "Open", so it must stay a slot taking
    // a QUrl; that is why the class has Q_OBJECT and the file includes its moc output at the end.
    void Open(const QUrl& url) { Opened << url; }
};

class MainFormTest : public UiDatabaseTest {
protected:
    // Connects both ends as the logon dialogs do.
    void ConnectBoth() {
        // The source is connected by the shared helper, and the target is then connected by hand
        // with fixed Oracle settings.
        ConnectSource();
        // The static_cast assumes the target's logon option is an Oracle one; every field must be
        // set before OpenLogonConnection reads the option.
        auto& oracle = static_cast<TOracleDBLogonOption&>(*Target->GetLogon()->GetLogonOption());
        oracle.Protocol = TOracleDBLogonOption::TcpConnect;
        oracle.Server = "dbhost";
        oracle.Database = "ORCL";
        oracle.Username = "scott";
        oracle.Password = "tiger";
        OpenLogonConnection(oracle, *Target->GetConnection(), *Target->GetLogon()->GetSSHConnection());
    }

    // Returns the first-column text of each row under parent; a default QModelIndex, written {},
    // lists the top-level rows.
    static QStringList Children(QTreeView* tree, const QModelIndex& parent) {
        QStringList names;
        for (int i = 0; i < tree->model()->rowCount(parent); ++i) {
            names << tree->model()->index(i, 0, parent).data().toString();
        }
        return names;
    }
    // Returns the row-th child of the first top-level item, which is the schema node; row 0 holds
    // the tables and row 1 the views, as the tests below expect.
    static QModelIndex Folder(QTreeView* tree, int row) {
        return tree->model()->index(row, 0, tree->model()->index(0, 0));
    }

    // These actions must be disabled before logon and enabled after it; the same list is checked
    // both ways so the two states cannot drift apart.
    QStringList NeedLogon = {"actLogoff",         "actTableToTable",  "actQueryToTable",
                             "actTablesToTables", "actTablesToTable", "actTableToTableSession",
                             "actQuerySource",    "actOpenTargetSql", "actCreateBatchFile",
                             "actSelectTask"};
};

TEST_F(MainFormTest, LogonEnablesTheActionsSetsTheTitleAndFillsBothTrees) {
    Exec("CREATE TABLE customers (id INT PRIMARY KEY)");
    Exec("CREATE TABLE `o'brien ünïcode` (id INT)");
    Exec("CREATE VIEW customer_ids AS SELECT id FROM customers");
    // Switched off before the form is built so that no start-task dialog takes the modal handler
    // meant for the logon dialog.
    TMainForm::SetNotShowLaunch(true);
    // Collects the messages the form would show; they are printed if the logon assertion fails.
    TPrompterScope prompter;
    TMainForm form(Source.get(), Target.get());
    EXPECT_EQ(form.windowTitle(), "Pendrake");
    for (const QString& name : NeedLogon) {
        EXPECT_FALSE(Find<QAction>(&form, name.toLatin1())->isEnabled()) << name.toStdString();
    }
    EXPECT_FALSE(Find<QToolButton>(&form, "tbImport")->isEnabled());
    EXPECT_TRUE(Find<QAction>(&form, "actLogon")->isEnabled());

    // Logon through the dialog, as the Logon action opens it.
    OnNextModal([this](QWidget* modal) {
        // Both ends are connected from inside the handler, while the logon dialog is open, and
        // then Connect is pressed.
        ConnectBoth();
        auto* logon = qobject_cast<TVeltrixLogonForm*>(modal);
        // A failing ASSERT here returns only from the lambda, not from the test.
        ASSERT_NE(logon, nullptr);
        Find<QPushButton>(logon, "btConnect")->click();
    });
    // The checks that follow read the logged-on state right away, so they rely on trigger
    // returning only after the modal dialog has closed.
    Find<QAction>(&form, "actLogon")->trigger();
    ASSERT_TRUE(form.IsLoggedOn()) << prompter->Messages.join('\n').toStdString();
    for (const QString& name : NeedLogon) {
        EXPECT_TRUE(Find<QAction>(&form, name.toLatin1())->isEnabled()) << name.toStdString();
    }
    EXPECT_TRUE(Find<QToolButton>(&form, "tbImport")->isEnabled());
    EXPECT_FALSE(Find<QAction>(&form, "actLogon")->isEnabled());
    // Example: a source of user u, host h, port 3306 and database d gives "Source MySQL:
    // u@h:3306:d"; the Oracle part shows port 1521 although ConnectBoth set no port.
    EXPECT_EQ(form.windowTitle(), "Pendrake -- Source MySQL: " + Server.user + "@" + Server.host + ":" +
                                      QString::number(Server.port) + ":" + Server.database +
                                      "  Target Oracle: scott@dbhost:1521:ORCL");
    auto* tabs = Find<QTabWidget>(&form, "pcDatabase");
    EXPECT_EQ(tabs->tabText(0), "MySQL (Source)");
    EXPECT_EQ(tabs->tabText(1), "Oracle (Target)");

    // Both trees are filled in the background, so the test waits up to 20000 ms until neither view
    // is refreshing.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !form.SourceView()->IsRefreshing() && !form.TargetView()->IsRefreshing(); }, 20000));
    auto* source = Find<QTreeView>(&form, "tvSource");
    // The source tree has a single top-level node, named after the connected database.
    EXPECT_EQ(Children(source, {}), QStringList{Server.database});
    EXPECT_EQ(Children(source, source->model()->index(0, 0)), (QStringList{"Tables", "Views"}));
    // The quote and the non-ASCII letters in the table name must come through unchanged in the
    // tree.
    EXPECT_EQ(Children(source, Folder(source, 0)), (QStringList{"customers", "o'brien ünïcode"}));
    EXPECT_EQ(Children(source, Folder(source, 1)), QStringList{"customer_ids"});
    EXPECT_EQ(Find<QComboBox>(&form, "cbbSourceSchema")->currentText(), Server.database);
    auto* target = Find<QTreeView>(&form, "tvTarget");
    EXPECT_EQ(Children(target, Folder(target, 0)), (QStringList{"DEPT", "EMP"}));
    EXPECT_EQ(Children(target, Folder(target, 1)), QStringList{"EMP_VIEW"});
    EXPECT_EQ(Find<QComboBox>(&form, "cbbTargetSchema")->currentText(), "SCOTT");

    // Logoff: everything back, trees empty, child windows closed.
    form.Pager()->AddForm([] { return new QWidget; }, "one");
    Find<QAction>(&form, "actLogoff")->trigger();
    EXPECT_FALSE(form.IsLoggedOn());
    EXPECT_EQ(form.windowTitle(), "Pendrake -- Not Logged On");
    EXPECT_FALSE(Find<QAction>(&form, "actTableToTable")->isEnabled());
    EXPECT_TRUE(Find<QAction>(&form, "actLogon")->isEnabled());
    EXPECT_EQ(source->model()->rowCount(), 0);
    EXPECT_FALSE(Source->GetConnection()->Connected());
    EXPECT_FALSE(Target->GetConnection()->Connected());
    // Closing the page may be deferred to the event loop, so the count is polled rather than read
    // once.
    QTRY_COMPARE(form.Pager()->PageCount(), 0);
}

TEST_F(MainFormTest, ACancelledLogonChangesNothing) {
    TMainForm::SetNotShowLaunch(true);
    TPrompterScope prompter;
    TMainForm form(Source.get(), Target.get());
    // Whatever modal opens is cancelled, so the form must keep its state from before logon.
    OnNextModal([](QWidget* modal) { Find<QPushButton>(modal, "btCancel")->click(); });
    Find<QAction>(&form, "actLogon")->trigger();
    EXPECT_FALSE(form.IsLoggedOn());
    EXPECT_EQ(form.windowTitle(), "Pendrake");
    EXPECT_TRUE(Find<QAction>(&form, "actLogon")->isEnabled());
}

TEST_F(MainFormTest, TheStartTaskDialogOpensOnceAfterTheFirstLogonUnlessSwitchedOff) {
    // Connected before the form is made, so FirstShow finds both ends ready and the first modal it
    // opens is the start-task dialog.
    ConnectBoth();
    TPrompterScope prompter;
    TMainForm form(Source.get(), Target.get());
    int shown = 0;
    const auto closeStartTask = [&shown](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "Start a task - Pendrake");
        ++shown;
        // "Do not show on start" is written at once.
        Find<QCheckBox>(modal, "chkNotShowLaunch")->setChecked(true);
        Find<QPushButton>(modal, "btnClose")->click();
    };
    OnNextModal(closeStartTask);
    form.FirstShow();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(form.IsLoggedOn());
    EXPECT_TRUE(TMainForm::NotShowLaunch());
    // The flag is cleared again to show that the second FirstShow is held back by the form itself,
    // not by the flag.
    TMainForm::SetNotShowLaunch(false);
    form.FirstShow(); // a later show or logon never opens it again
    EXPECT_EQ(shown, 1);
    // "Select Task" opens it at any time.
    OnNextModal(closeStartTask);
    // Opens the dialog even though one has already been shown.
    Find<QAction>(&form, "actSelectTask")->trigger();
    EXPECT_EQ(shown, 2);
}

TEST_F(MainFormTest, TabsCloseInTheirOrderAndRenameIgnoresBlanks) {
    ConnectBoth(); // showing the window then asks for no logon
    TMainForm::SetNotShowLaunch(true);
    TMainForm form(Source.get(), Target.get());
    form.show();
    // The logon that show brings about completes later, so the state is polled.
    QTRY_VERIFY(form.IsLoggedOn());
    TMDIPager* pager = form.Pager();
    auto* tabs = Find<QTabBar>(&form, "tabMDI");
    // With no pages the tab bar is hidden; it appears once the first page is added.
    EXPECT_FALSE(tabs->isVisible());
    for (const char* caption : {"first", "second", "third"}) {
        ASSERT_NE(pager->AddForm([] { return new QWidget; }, caption), nullptr);
    }
    EXPECT_TRUE(tabs->isVisible());
    // Closing the first of three activates the last.
    pager->ActivatePage(0);
    // After this close the pages are "second" at 0 and "third" at 1, so PageWindow(1) below is
    // "third".
    pager->PageWindow(0)->close();
    QTRY_COMPARE(pager->PageCount(), 2);
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "third");
    // Closing the second activates the one before it.
    pager->PageWindow(1)->close();
    QTRY_COMPARE(pager->PageCount(), 1);
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "second");

    // A caption of only blanks is ignored: both the tab text and the window title keep "second".
    pager->RenameTab(0, "   ");
    EXPECT_EQ(tabs->tabText(0), "second");
    EXPECT_EQ(pager->PageWindow(0)->windowTitle(), "second");
    pager->RenameTab(0, "renamed");
    EXPECT_EQ(tabs->tabText(0), "renamed");
    EXPECT_EQ(pager->PageWindow(0)->windowTitle(), "renamed");
    // CloseAll works through the event loop like a single close, hence the polled count, and the
    // tab bar hides again at zero pages.
    pager->CloseAll();
    QTRY_COMPARE(pager->PageCount(), 0);
    EXPECT_FALSE(tabs->isVisible());
}

TEST_F(MainFormTest, DatabaseInformationNamesOnlyTheConnectedEnds) {
    ConnectBoth();
    // Only the target is disconnected, so only the source section may appear.
    Target->GetLogon()->Disconnect();
    TDBInfoDlg dialog(Source.get(), Target.get());
    dialog.show();
    const QString text = dialog.InfoText();
    EXPECT_TRUE(text.startsWith("[Source DB]\nDB Type: MySQL\nVersion: ")) << text.toStdString();
    // The text must contain the version string the server itself reports.
    EXPECT_TRUE(text.contains(Scalar("SELECT VERSION()")));
    EXPECT_FALSE(text.contains("[Target DB]"));
}

TEST_F(MainFormTest, TheHelpMenuOpensTheMakersPagesInTheDesktopsPrograms) {
    TMainForm::SetNotShowLaunch(true);
    TMainForm form(Source.get(), Target.get());
    TUrlRecorder recorder;
    for (const char* scheme : {"https", "mailto"}) {
        // Both schemes are sent to the recorder, so triggering the help actions opens no real
        // browser or mail program.
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &recorder, "Open");
    }
    QStringList captions;
    for (QAction* action : Find<QMenu>(&form, "mnuHelp")->actions()) {
        captions << action->text();
    }
    // Separators appear as actions with empty text, hence the two "" entries.
    EXPECT_EQ(captions, (QStringList{"&Content", "Show &Log", "Open &Exception File", "", "&Homepage",
                                     "Support E&mail", "Check &Update", "", "About Pendrake"}));
    for (const char* name : {"actHomepage", "actSupportEmail", "actCheckUpdate"}) {
        Find<QAction>(&form, name)->trigger();
    }
    for (const char* scheme : {"https", "mailto"}) {
        // The handlers are removed before the ASSERT below, so a failed ASSERT_EQ, which returns
        // at once, cannot leave them installed.
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    // Each of the three triggers must open exactly one URL.
    ASSERT_EQ(recorder.Opened.size(), 3);
    EXPECT_EQ(recorder.Opened[0].scheme(), "https");
    EXPECT_EQ(recorder.Opened[1].scheme(), "mailto");
    EXPECT_TRUE(recorder.Opened[1].toString().contains("subject=Pendrake"))
        << recorder.Opened[1].toString().toStdString();
    // The update check only shows the download page, told which version runs.
    EXPECT_TRUE(recorder.Opened[2].toString().startsWith(recorder.Opened[0].toString()));
    EXPECT_TRUE(recorder.Opened[2].query().startsWith("version="))
        << recorder.Opened[2].toString().toStdString();
}

#include "MainFormTest.moc"
