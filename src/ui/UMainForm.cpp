/*
 * Builds the main window: a splitter with the source and target database trees on the left and a
 * tab bar over an MDI area on the right, plus menus and a toolbar that share one set of named
 * actions. Actions are created first and later looked up by object name for the menus, the toolbar
 * and the tree popups, so CreateActions must run before those. SetLoggedOn records the logon state
 * and enables every action and widget registered as needing logon. Wizards run through one
 * replaceable process-wide runner. SQL windows go through the form manager, which is given both
 * factories before each use.
 */
#include "ui/UMainForm.h"

#include "core/UAppPaths.h"
#include "core/UDebugHelper.h"
#include "core/UMemoryLogAppender.h"
#include "core/URegistryUtil.h"
#include "logon/UDBDictionary.h"
#include "logon/UDBFacade.h"
#include "logon/UDBGlobalStore.h"
#include "logon/UDBObjectFactory.h"
#include "ui/UDBInfoDlg.h"
#include "ui/UDBObjectView.h"
#include "ui/UDialogFactory.h"
#include "ui/UFormManager.h"
#include "ui/UHelp.h"
#include "ui/ULogViewerForm.h"
#include "ui/UMDIPager.h"
#include "ui/UMdiArea.h"
#include "ui/UPrompter.h"
#include "ui/UVeltrixLogonForm.h"
#include "ui/UWindowGeometry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
// The key under which the launch-dialog setting is read and written.
const QString ProductKey = QStringLiteral("Software\\Corvalen\\Pendrake");
const QString Title = QStringLiteral("Pendrake");

// A function-local static, so one runner is shared by every TMainForm and exists before any of
// them; SetWizardRunner replaces it.
TMainForm::TWizardRunner& WizardRunner() {
    static TMainForm::TWizardRunner runner;
    return runner;
}
} // namespace

void RunMainForm() {
    // The form lives on this frame, and exec blocks until the application quits, so the window
    // stays alive the whole time.
    TMainForm form(DBGlobalStore::SourceDBObjectFactory(), DBGlobalStore::DestDBObjectFactory());
    form.show();
    QApplication::exec();
}

void TMainForm::SetWizardRunner(TWizardRunner runner) {
    WizardRunner() = std::move(runner);
}

bool TMainForm::NotShowLaunch() {
    // The run-time library's Boolean text: "-1" for true; missing or empty means show.
    const QString text = ReadRegString(ProductKey, QStringLiteral("NotShowLaunch"));
    // Example: "-1", "1" or "yes" means do not show. "0" and "false" in any letter case mean show,
    // like an empty value.
    return !text.isEmpty() && text != QLatin1String("0") &&
           text.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

void TMainForm::SetNotShowLaunch(bool value) {
    WriteRegString(ProductKey, QStringLiteral("NotShowLaunch"),
                   value ? QStringLiteral("-1") : QStringLiteral("0"));
}

TMainForm::TMainForm(TDBObjectFactory* source, TDBObjectFactory* target, QWidget* parent)
    : QMainWindow(parent), FSource(source), FTarget(target) {
    setObjectName(QStringLiteral("MainForm"));
    // AfterLogon later checks the facades, not the logon form, to decide whether both sides are
    // connected.
    FLogonForm = std::make_unique<TVeltrixLogonForm>(source, target, this);
    FDialogFactory = std::make_unique<TDialogFactory>();
    FSourceFacade = std::make_unique<TDBFacade>(source);
    FTargetFacade = std::make_unique<TDBFacade>(target);
    // Actions must exist before the panel, menus and toolbar are built, because those fetch them
    // with findChild by object name.
    CreateActions();
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splMain"));
    // Building the panel fills FSourcePopup and FTargetPopup, which the object views below are
    // given.
    splitter->addWidget(CreateDatabasePanel());
    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    auto* tabs = new QTabBar(right);
    tabs->setObjectName(QStringLiteral("tabMDI"));
    tabs->setExpanding(false);
    FArea = new TMdiArea(right);
    FArea->setObjectName(QStringLiteral("mdiArea"));
    rightLayout->addWidget(tabs);
    rightLayout->addWidget(FArea, 1);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    // These starting widths hold only until the saved splitter layout, restored next, overrides
    // them.
    splitter->setSizes({300, 900});
    WindowGeometry::Restore(splitter);
    setCentralWidget(splitter);
    // The pager needs the tab bar and the area built above. FPager is only a borrowed pointer into
    // this manager.
    FFormManager = std::make_unique<TDBConvertFormManager>(this, tabs, FArea);
    FWorkspace = std::make_unique<TWorkspace>(FFormManager.get());
    FPager = FFormManager->Pager();
    // Window menu items are enabled only while child windows exist; this signal keeps them in step
    // as windows come and go.
    connect(FArea, &QMdiArea::subWindowActivated, this, &TMainForm::UpdateWindowMenu);
    CreateMenus();
    CreateToolBar();
    statusBar()->setObjectName(QStringLiteral("sbMain"));
    // The views find their widgets by the object names set in CreateSidePage, so those names must
    // match.
    FSourceView =
        new TDBObjectView(findChild<QTreeView*>(QStringLiteral("tvSource")),
                          findChild<QLabel*>(QStringLiteral("lblSourceSchema")),
                          findChild<QComboBox*>(QStringLiteral("cbbSourceSchema")), FSourcePopup, this);
    FTargetView =
        new TDBObjectView(findChild<QTreeView*>(QStringLiteral("tvTarget")),
                          findChild<QLabel*>(QStringLiteral("lblTargetSchema")),
                          findChild<QComboBox*>(QStringLiteral("cbbTargetSchema")), FTargetPopup, this);
    FSourceView->SetViewDataHandler([this] { ViewTableData(true); });
    FTargetView->SetViewDataHandler([this] { ViewTableData(false); });
    // The window starts logged off, so every logon-only action begins disabled.
    SetLoggedOn(false);
    UpdateWindowMenu();
    setWindowTitle(Title);
    resize(1200, 760);
    WindowGeometry::Restore(this);
}

TMainForm::~TMainForm() = default;

// Actions marked needsLogon are collected so SetLoggedOn can enable or disable them together.
QAction* TMainForm::NewAction(const char* name, const QString& caption, bool needsLogon) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    if (needsLogon) {
        FNeedLogon.append(action);
    }
    return action;
}

void TMainForm::CreateActions() {
    // Every handler connected through this helper runs inside RunGuarded, with this window as its
    // parent.
    const auto on = [this](QAction* action, auto&& slot) {
        connect(action, &QAction::triggered, this, [this, slot] { RunGuarded(this, slot); });
    };
    QAction* logon = NewAction("actLogon", QStringLiteral("&Logon"), false);
    logon->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    on(logon, [this] { Logon(); });
    QAction* logoff = NewAction("actLogoff", QStringLiteral("Log&off"), true);
    on(logoff, [this] { Logoff(); });
    struct TWizard {
        const char* name;
        const char* caption;
        const char* type;
    };
    // Each entry maps an action name and caption to the conversion type string handed to the
    // wizard runner.
    const TWizard wizards[] = {{"actTableToTable", "&Table To Table", "TableToTable"},
                               {"actQueryToTable", "&Query To Table", "QueryToTable"},
                               {"actTablesToTables", "T&ables To Tables", "TableSetToTableSet"},
                               {"actTablesToTable", "&Similar Tables To 1 Table", "TableSetToTable"}};
    for (const TWizard& w : wizards) {
        const QString type = QLatin1String(w.type);
        on(NewAction(w.name, QLatin1String(w.caption), true), [this, type] { RunWizard(type); });
    }
    struct TSession {
        const char* name;
        const char* caption;
        const char* type;
        const char* filter;
        const char* extension;
    };
    // Each session entry adds a file filter and a default extension for the open dialog. Its type
    // matches the wizard entry of the same conversion.
    const TSession sessions[] = {{"actTableToTableSession", "Table To Table Session", "TableToTable",
                                  "Import Table Session File (*.uld)", "uld"},
                                 {"actQueryToTableSession", "Query To Table Session", "QueryToTable",
                                  "Import Qeury Session File (*.ulq)", "ulq"},
                                 {"actTablesToTablesSession", "Tables To Tables Session",
                                  "TableSetToTableSet", "Import All Tables Session File (*.ula)", "ula"},
                                 {"actTablesToTableSession", "Similar Tables To 1 Table Session",
                                  "TableSetToTable", "Import Similar Tables Session File (*.uls)", "uls"}};
    for (const TSession& s : sessions) {
        const QString type = QLatin1String(s.type);
        const QString filter = QLatin1String(s.filter);
        const QString extension = QLatin1String(s.extension);
        on(NewAction(s.name, QLatin1String(s.caption), true),
           [this, type, filter, extension] { RunSessionWizard(type, filter, extension); });
    }
    const char* const queries[][2] = {{"actQuerySource", "Source DB Sql Query"},
                                      {"actQueryTarget", "Target DB Sql Query"},
                                      {"actOpenSourceSql", "Open Source Sql File"},
                                      {"actOpenTargetSql", "Open Target Sql File"}};
    // Index parity picks the side and the upper half picks file mode: 0 is a source query, 1 a
    // target query, 2 a source file, 3 a target file.
    for (int i = 0; i < 4; ++i) {
        const bool source = i % 2 == 0;
        const bool file = i >= 2;
        on(NewAction(queries[i][0], QLatin1String(queries[i][1]), true),
           [this, source, file] { OpenSqlWindow(source, file); });
    }
    on(NewAction("actCreateBatchFile", QStringLiteral("Create &Batch File"), true),
       [this] { NotInThisBuild(QStringLiteral("Creating batch files")); });
    QAction* exit = NewAction("actExit", QStringLiteral("E&xit"), false);
    exit->setShortcut(QKeySequence::Quit);
    // Exit closes the window directly, so closeEvent does the geometry saving and closes the child
    // windows.
    connect(exit, &QAction::triggered, this, &QWidget::close);
    // The View Table Data actions stay enabled when logged off. ViewTableData itself reports when
    // no object is selected or the view has no factory.
    on(NewAction("actSourceViewTableData", QStringLiteral("View Table Data"), false),
       [this] { ViewTableData(true); });
    on(NewAction("actTargetViewTableData", QStringLiteral("View Table Data"), false),
       [this] { ViewTableData(false); });
    on(NewAction("actDBInfo", QStringLiteral("Database &Information"), false),
       [this] { ShowDatabaseInfo(); });
    on(NewAction("actScheduledTasks", QStringLiteral("&Scheduled Tasks"), false),
       [this] { NotInThisBuild(QStringLiteral("Scheduled tasks")); });
    on(NewAction("actSelectTask", QStringLiteral("Select Task"), true), [this] { ShowStartTask(); });
    on(NewAction("actHelpContent", QStringLiteral("&Content"), false),
       [this] { ShowHelpTopic(this, QStringLiteral("index.html")); });
    // Fetched by name because the action made just above went straight into on and was not kept.
    QAction* content = findChild<QAction*>(QStringLiteral("actHelpContent"));
    content->setShortcut(QKeySequence::HelpContents);
    on(NewAction("actShowLog", QStringLiteral("Show &Log"), false), [this] { ShowLog(); });
    on(NewAction("actOpenExceptionFile", QStringLiteral("Open &Exception File"), false),
       [this] { OpenExceptionFile(); });
    on(NewAction("actHomepage", QStringLiteral("&Homepage"), false), [] { OpenWithDesktop(HomepageUrl()); });
    on(NewAction("actSupportEmail", QStringLiteral("Support E&mail"), false),
       [] { OpenWithDesktop(SupportMailUrl()); });
    on(NewAction("actCheckUpdate", QStringLiteral("Check &Update"), false),
       [] { OpenWithDesktop(CheckUpdateUrl()); });
    on(NewAction("actAbout", QStringLiteral("About Pendrake"), false),
       [this] { FDialogFactory->ShowAbout(this); });
}

QWidget* TMainForm::CreateSidePage(const QString& side, QTreeView*& tree, QLabel*& label, QComboBox*& box,
                                   QMenu*& popup) {
    // Created without a parent; the tab widget takes ownership when the page is added.
    auto* page = new QWidget;
    // With side "Source" the names become tsSourceDB, lblSourceSchema, cbbSourceSchema, tvSource
    // and pmSourceTree; the constructor looks several of these up.
    page->setObjectName(QStringLiteral("ts") + side + QStringLiteral("DB"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* row = new QHBoxLayout;
    label = new QLabel(QStringLiteral("&Schema"), page);
    label->setObjectName(QStringLiteral("lbl") + side + QStringLiteral("Schema"));
    box = new QComboBox(page);
    box->setObjectName(QStringLiteral("cbb") + side + QStringLiteral("Schema"));
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    label->setBuddy(box);
    row->addWidget(label);
    row->addWidget(box, 1);
    layout->addLayout(row);
    tree = new QTreeView(page);
    tree->setObjectName(QStringLiteral("tv") + side);
    layout->addWidget(tree, 1);
    // The popup reuses the four wizard actions, so it follows the same logon enabling as the File
    // menu.
    popup = new QMenu(tree);
    popup->setObjectName(QStringLiteral("pm") + side + QStringLiteral("Tree"));
    for (const char* name : {"actTableToTable", "actQueryToTable", "actTablesToTables", "actTablesToTable"}) {
        popup->addAction(findChild<QAction*>(QLatin1String(name)));
    }
    return page;
}

QWidget* TMainForm::CreateDatabasePanel() {
    FDatabaseTabs = new QTabWidget;
    FDatabaseTabs->setObjectName(QStringLiteral("pcDatabase"));
    QTreeView* tree = nullptr;
    QLabel* label = nullptr;
    QComboBox* box = nullptr;
    // Only the popup out-parameters are kept in members; the tree, label and box are found again
    // later by object name.
    FDatabaseTabs->addTab(CreateSidePage(QStringLiteral("Source"), tree, label, box, FSourcePopup),
                          QStringLiteral("Source DB"));
    FDatabaseTabs->addTab(CreateSidePage(QStringLiteral("Target"), tree, label, box, FTargetPopup),
                          QStringLiteral("Target DB"));
    return FDatabaseTabs;
}

void TMainForm::CreateMenus() {
    const auto act = [this](const char* name) { return findChild<QAction*>(QLatin1String(name)); };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    for (const char* name : {"actTableToTable", "actQueryToTable", "actTablesToTables", "actTablesToTable"}) {
        file->addAction(act(name));
    }
    file->addSeparator();
    for (const char* name : {"actQuerySource", "actQueryTarget", "actOpenSourceSql", "actOpenTargetSql"}) {
        file->addAction(act(name));
    }
    file->addSeparator();
    FSessionMenu = file->addMenu(QStringLiteral("Open &Session"));
    FSessionMenu->setObjectName(QStringLiteral("mnuOpenSession"));
    for (const char* name : {"actTableToTableSession", "actQueryToTableSession", "actTablesToTablesSession",
                             "actTablesToTableSession"}) {
        FSessionMenu->addAction(act(name));
    }
    file->addSeparator();
    file->addAction(act("actExit"));
    QMenu* database = menuBar()->addMenu(QStringLiteral("&Database"));
    database->setObjectName(QStringLiteral("mnuDatabase"));
    database->addActions({act("actLogon"), act("actLogoff")});
    database->addSeparator();
    database->addAction(act("actDBInfo"));
    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    tools->addActions({act("actCreateBatchFile"), act("actScheduledTasks")});
    QMenu* window = menuBar()->addMenu(QStringLiteral("&Window"));
    window->setObjectName(QStringLiteral("mnuWindow"));
    // These items are not named actions and do not depend on logon. They go into FWindowActions so
    // that UpdateWindowMenu enables them only while a child window exists.
    const std::pair<const char*, std::function<void()>> windowItems[] = {
        {"&Arrange", [this] { FArea->tileSubWindows(); }},
        {"&Cascade", [this] { FArea->cascadeSubWindows(); }},
        {"C&lose", [this] { FArea->closeActiveSubWindow(); }},
        {"&Minimize All",
         [this] {
             for (QMdiSubWindow* child : FArea->subWindowList()) {
                 child->showMinimized();
             }
         }},
        {"Tile &Horizontally", [this] { FArea->TileHorizontally(); }},
        {"&Tile Vertically", [this] { FArea->TileVertically(); }}};
    for (const auto& [caption, slot] : windowItems) {
        QAction* action = window->addAction(QLatin1String(caption));
        connect(action, &QAction::triggered, this, slot);
        FWindowActions.append(action);
    }
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    help->addActions({act("actHelpContent"), act("actShowLog"), act("actOpenExceptionFile")});
    help->addSeparator();
    help->addActions({act("actHomepage"), act("actSupportEmail"), act("actCheckUpdate")});
    help->addSeparator();
    help->addAction(act("actAbout"));
}

void TMainForm::CreateToolBar() {
    const auto act = [this](const char* name) { return findChild<QAction*>(QLatin1String(name)); };
    QToolBar* bar = addToolBar(QStringLiteral("Main"));
    bar->setObjectName(QStringLiteral("tbMain"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addActions({act("actLogon"), act("actLogoff")});
    bar->addSeparator();
    // Each drop-down is a button widget rather than an action, so it is listed in
    // FNeedLogonWidgets to follow the logon state.
    const auto dropDown = [&](const char* name, const QString& caption, const QString& hint,
                              std::initializer_list<const char*> actions, QMenu*& menu) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QLatin1String(name));
        button->setText(caption);
        button->setToolTip(hint);
        button->setPopupMode(QToolButton::InstantPopup);
        menu = new QMenu(button);
        for (const char* a : actions) {
            menu->addAction(act(a));
        }
        button->setMenu(menu);
        bar->addWidget(button);
        FNeedLogonWidgets.append(button);
    };
    dropDown("tbImport", QStringLiteral("Import Excel"), QStringLiteral("Import"),
             {"actTableToTable", "actQueryToTable", "actTablesToTables", "actTablesToTable"}, FWizardMenu);
    dropDown("tbSqlQuery", QStringLiteral("Sql Query"), QStringLiteral("Sql Query"),
             {"actQuerySource", "actQueryTarget"}, FQueryMenu);
    // The session drop-down's menu pointer is not kept; only the button's enabling matters.
    QMenu* sessions = nullptr;
    dropDown("tbOpenSession", QStringLiteral("Open Session"), QStringLiteral("Open Session File"),
             {"actTableToTableSession", "actQueryToTableSession", "actTablesToTablesSession",
              "actTablesToTableSession"},
             sessions);
    bar->addSeparator();
    bar->addAction(act("actSelectTask"));
}

void TMainForm::SetLoggedOn(bool loggedOn) {
    FLoggedOn = loggedOn;
    for (QAction* action : FNeedLogon) {
        action->setEnabled(loggedOn);
    }
    for (QWidget* widget : FNeedLogonWidgets) {
        widget->setEnabled(loggedOn);
    }
    // The File menu's session submenu is switched as a whole as well.
    FSessionMenu->setEnabled(loggedOn);
    // Logon is the one action enabled only while logged off.
    findChild<QAction*>(QStringLiteral("actLogon"))->setEnabled(!loggedOn);
    FArea->SetHint(
        loggedOn ? QStringLiteral("Double-click a table or view in the tree on the left to see its rows.\n"
                                  "Right-click the tree to refresh it, create or drop a table, or see a "
                                  "table's structure.")
                 : QStringLiteral("Log on to both databases to begin: Database > Logon (Ctrl+L)."));
}

void TMainForm::UpdateWindowMenu() {
    // With no child windows, all six Window menu items are disabled.
    const bool any = FArea != nullptr && !FArea->subWindowList().isEmpty();
    for (QAction* action : FWindowActions) {
        action->setEnabled(any);
    }
}

void TMainForm::Logon() {
    // A cancelled or failed logon dialog leaves the current state as it is.
    if (!FLogonForm->Execute()) {
        return;
    }
    AfterLogon();
}

void TMainForm::AfterLogon() {
    // Nothing changes unless both sides are connected; one connected side alone does not count as
    // logged on.
    if (!FSourceFacade->IsConnected() || !FTargetFacade->IsConnected()) {
        return;
    }
    SetLoggedOn(true);
    // Each side's dictionary is fetched before its view attaches. Tab indexes 0 and 1 are the
    // source and target pages added in CreateDatabasePanel.
    FSourceDictionary = FSource->GetDictionary();
    RunGuarded(this, [this] { FSourceView->Attach(FSource); });
    FDatabaseTabs->setTabText(0, FSourceFacade->GetTypeName() + QStringLiteral(" (Source)"));
    FTargetDictionary = FTarget->GetDictionary();
    RunGuarded(this, [this] { FTargetView->Attach(FTarget); });
    FDatabaseTabs->setTabText(1, FTargetFacade->GetTypeName() + QStringLiteral(" (Target)"));
    setWindowTitle(Title + QStringLiteral(" -- Source ") + FSourceFacade->GetTypeName() +
                   QStringLiteral(": ") + FSourceFacade->GetConnectionDescription() +
                   QStringLiteral("  Target ") + FTargetFacade->GetTypeName() + QStringLiteral(": ") +
                   FTargetFacade->GetConnectionDescription());
}

void TMainForm::Logoff() {
    // The target is logged off only when the source logoff succeeds.
    if (FSourceFacade->Logoff()) {
        FTargetFacade->Logoff();
    }
    // If either side is still connected, the window stays in its logged-on state and its SQL
    // windows stay open.
    if (FSourceFacade->IsConnected() || FTargetFacade->IsConnected()) {
        return;
    }
    SetLoggedOn(false);
    FSourceView->Clear();
    FTargetView->Clear();
    FSourceDictionary = nullptr;
    FTargetDictionary = nullptr;
    setWindowTitle(Title + QStringLiteral(" -- Not Logged On"));
    // SQL windows are closed last, after the views and dictionaries for the disconnected factories
    // are cleared.
    FFormManager->CloseAll();
}

void TMainForm::OpenSqlWindow(bool source, bool file) {
    TDBObjectFactory* factory = source ? FSource : FTarget;
    const QString prefix = SidePrefix(source);
    // Refreshes the stored factories, so reopening a recent file from any SQL window uses the
    // current source, or the target when there is no source.
    FFormManager->SetFactories(FSource, FTarget);
    if (!file) {
        FFormManager->NewQuery(factory, prefix);
        return;
    }
    // A cancelled dialog returns an empty name, and then nothing opens.
    const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("Open Sql File"), QString(),
                                                      QStringLiteral("Sql File (*.sql)"));
    if (!name.isEmpty()) {
        FFormManager->OpenSqlFile(factory, name, prefix);
    }
}

void TMainForm::ViewTableData(bool source) {
    TDBObjectView* view = source ? FSourceView : FTargetView;
    TDBFacade* facade = source ? FSourceFacade.get() : FTargetFacade.get();
    const QString object = view->GetSelectedObject();
    // Message example: when the facade's type name is "X", the user is asked to select an X table
    // or view.
    if (object.isEmpty() || view->Factory() == nullptr) {
        Prompter().Info(this, QStringLiteral("Please select a ") + facade->GetTypeName() +
                                  QStringLiteral(" table or view."));
        return;
    }
    TDBObjectFactory* factory = view->Factory();
    // The select statement comes from the factory's dictionary for the chosen schema and object.
    // After the side prefix it also becomes the window caption.
    const QString sql = factory->GetDictionary()->GetSelectAllSql(view->GetSchema(), object);
    // In an SQL window of that side, run at once, where the rows can also be edited.
    FFormManager->SetFactories(FSource, FTarget);
    FFormManager->ShowTableData(factory, sql, SidePrefix(source));
}

QString TMainForm::SidePrefix(bool source) const {
    const TDBFacade* facade = source ? FSourceFacade.get() : FTargetFacade.get();
    // Example: a source facade whose type name is "X" gives "Source X:"; the form manager adds a
    // space and the rest of the caption.
    return (source ? QStringLiteral("Source ") : QStringLiteral("Target ")) + facade->GetTypeName() +
           QLatin1Char(':');
}

void TMainForm::RunWizard(const QString& convertType) {
    // An empty runner means no wizard was installed with SetWizardRunner.
    if (!WizardRunner()) {
        NotInThisBuild(QStringLiteral("The conversion wizard"));
        return;
    }
    // An empty session file means a fresh wizard run; RunWizardFromFile passes a real file path
    // instead.
    WizardRunner()(this, convertType, QString());
    // Once the runner returns, the main window is brought back to the front.
    raise();
    activateWindow();
}

void TMainForm::RunSessionWizard(const QString& convertType, const QString& filter,
                                 const QString& extension) {
    // The dialog accepts only an existing file. The filter and default suffix come from the
    // session table in CreateActions.
    QFileDialog dialog(this, QString(), QString(), filter);
    dialog.setObjectName(QStringLiteral("dlgOpenSession"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(extension);
    // Cancel, or a dialog that returns no file, ends here without running a wizard.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    RunWizardFromFile(convertType, dialog.selectedFiles().first());
}

void TMainForm::RunWizardFromFile(const QString& convertType, const QString& sessionFile) {
    if (!WizardRunner()) {
        NotInThisBuild(QStringLiteral("The conversion wizard"));
        return;
    }
    WizardRunner()(this, convertType, sessionFile);
    raise();
    activateWindow();
}

void TMainForm::ShowStartTask() {
    FDialogFactory->ShowStartTask(this);
}

void TMainForm::ShowDatabaseInfo() {
    TDBInfoDlg dialog(FSource, FTarget, this);
    dialog.exec();
}

void TMainForm::ShowLog() {
    TLogViewerForm viewer(this);
    // The viewer is modal and lives on this stack frame until the user closes it.
    viewer.ShowText(DebugMemoryLog()->GetText());
}

void TMainForm::OpenExceptionFile() {
    ForceFolder(ProductFolder());
    OpenWithDesktop(ProductFolder() + QStringLiteral("/exception.log"));
}

void TMainForm::NotInThisBuild(const QString& what) {
    Prompter().Info(this, what + QStringLiteral(" is not part of this build yet."));
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The flag limits this to the first show; later shows do nothing here.
    if (!FFirstShown) {
        FFirstShown = true;
        // After the window is on screen, so the logon dialog opens over it.
        QTimer::singleShot(0, this, &TMainForm::FirstShow);
    }
}

void TMainForm::FirstShow() {
    // When both sides are already connected at start-up, no logon dialog appears.
    if (!FSourceFacade->IsConnected() || !FTargetFacade->IsConnected()) {
        Logon();
    }
    // Covers connections that already existed, for which Logon was skipped and AfterLogon never
    // ran.
    if (FSourceFacade->IsConnected() && FTargetFacade->IsConnected() && !FLoggedOn) {
        AfterLogon();
    }
    // The start-task dialog appears at most once per window, and only when logged on and the
    // stored setting allows it.
    if (FLoggedOn && !FStartTaskShown && !NotShowLaunch()) {
        FStartTaskShown = true;
        ShowStartTask();
    }
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // The window's and the splitter's geometry are saved before any child window is closed.
    WindowGeometry::Save(this);
    WindowGeometry::Save(findChild<QSplitter*>(QStringLiteral("splMain")));
    // Every child window is closed through the pager before the main window accepts its own close.
    FPager->CloseAll();
    event->accept();
}
