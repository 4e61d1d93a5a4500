#pragma once
// The tab strip over the main window's child windows (owned by the form manager): one tab per child,
// selecting a tab brings its child to the front, closing a child removes its tab and activates a neighbour,
// and the tab's popup menu closes or renames it.

#include <QObject>
#include <functional>

class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTabBar;

class TMDIPager : public QObject {
    Q_OBJECT
public:
    TMDIPager(QMainWindow* owner, QTabBar* tabs, QMdiArea* area);

    // Wraps the widget made by create (parented to the child window) in a maximised child window with
    // a tab of the caption; on failure shows the "System Error" box and returns null.
    QMdiSubWindow* AddForm(const std::function<QWidget*()>& create, const QString& caption);
    void ActivatePage(int index);
    int PageCount() const;
    // Closes the children from the last to the first.
    void CloseAll();
    // Blank names (after trimming) leave both captions as they are.
    void RenameTab(int index, const QString& name);
    QMdiSubWindow* PageWindow(int index) const;
    QTabBar* Tabs() const { return FTabs; }

private:
    void OnChildDestroyed(QObject* child);
    void OnTabSelected(int index);
    void OnTabMenu(const QPoint& pos);
    void OnRename();
    int IndexOf(const QObject* child) const;

    QMainWindow* FOwner;
    QTabBar* FTabs;
    QMdiArea* FArea;
    QMenu* FMenu;
    int FMenuIndex = -1;
    bool FRemoving = false;
};
