#pragma once
// The main window: both database logons, a tree per database, the actions and their enabling rules,
// and the tab strip over the child windows. It forwards to the object views, the pager and the
// dialogs; it runs no SQL itself.

#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class TMdiArea;
class QMenu;
class QTabBar;
class QTabWidget;
class QToolButton;
class QTreeView;
class TDBDictionary;
class TDBConvertFormManager;
class TDBFacade;
class TDialogFactory;
class TWorkspace;
class TDBObjectFactory;
class TDBObjectView;
class TMDIPager;
class TVeltrixLogonForm;

// Runs the window application: the main form until it closes.
void RunMainForm();

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // Starts a conversion wizard for a convert type, empty or loaded from a session file.
    using TWizardRunner =
        std::function<void(QWidget* parent, const QString& convertType, const QString& sessionFile)>;
    static void SetWizardRunner(TWizardRunner runner);

    TMainForm(TDBObjectFactory* source, TDBObjectFactory* target, QWidget* parent = nullptr);
    ~TMainForm() override;

    bool IsLoggedOn() const { return FLoggedOn; }
    // The logon flow: the two-page logon dialog, then the logged-on state when both ends connect.
    void Logon();
    // The logged-on state after both ends connected (the logon flow's second half).
    void AfterLogon();
    void Logoff();
    void ViewTableData(bool source);
    void ShowStartTask();
    // Runs the wizard of the convert type loaded from a session file.
    void RunWizardFromFile(const QString& convertType, const QString& sessionFile);
    // Runs on the first show: logon when needed, then the start-task dialog once.
    void FirstShow();

    TVeltrixLogonForm* LogonForm() const { return FLogonForm.get(); }
    TDBObjectView* SourceView() const { return FSourceView; }
    TDBObjectView* TargetView() const { return FTargetView; }
    TMDIPager* Pager() const { return FPager; }
    // Set by the start-task dialog's "Do not show on start".
    static bool NotShowLaunch();
    static void SetNotShowLaunch(bool value);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* NewAction(const char* name, const QString& caption, bool needsLogon);
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    QWidget* CreateDatabasePanel();
    QWidget* CreateSidePage(const QString& side, QTreeView*& tree, QLabel*& label, QComboBox*& box,
                            QMenu*& popup);
    void SetLoggedOn(bool loggedOn);
    void UpdateWindowMenu();
    void RunWizard(const QString& convertType);
    void RunSessionWizard(const QString& convertType, const QString& filter, const QString& extension);
    void ShowDatabaseInfo();
    void ShowLog();
    void OpenExceptionFile();
    void NotInThisBuild(const QString& what);
    void OpenSqlWindow(bool source, bool file);
    // "Source MySQL:" or "Target Oracle:", the start of an SQL window's caption.
    QString SidePrefix(bool source) const;

    TDBObjectFactory* FSource;
    TDBObjectFactory* FTarget;
    std::unique_ptr<TVeltrixLogonForm> FLogonForm;
    std::unique_ptr<TDialogFactory> FDialogFactory;
    std::unique_ptr<TDBFacade> FSourceFacade;
    std::unique_ptr<TDBFacade> FTargetFacade;
    TDBObjectView* FSourceView = nullptr;
    TDBObjectView* FTargetView = nullptr;
    TDBDictionary* FSourceDictionary = nullptr;
    TDBDictionary* FTargetDictionary = nullptr;
    std::unique_ptr<TDBConvertFormManager> FFormManager;
    std::unique_ptr<TWorkspace> FWorkspace;
    TMDIPager* FPager = nullptr;
    QTabWidget* FDatabaseTabs = nullptr;
    TMdiArea* FArea = nullptr;
    QList<QAction*> FNeedLogon;
    QList<QWidget*> FNeedLogonWidgets;
    QList<QAction*> FWindowActions;
    QMenu* FSessionMenu = nullptr;
    QMenu* FWizardMenu = nullptr;
    QMenu* FQueryMenu = nullptr;
    QMenu* FSourcePopup = nullptr;
    QMenu* FTargetPopup = nullptr;
    bool FLoggedOn = false;
    bool FFirstShown = false;
    bool FStartTaskShown = false;
};
