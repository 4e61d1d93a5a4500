/*
 * Keeps a tab bar in step with the child windows of an MDI area. Each tab's data holds its child
 * window pointer, and that pointer is how tab indexes and children are matched. AddForm adds both,
 * a child's destroyed signal removes its tab, and selecting a tab activates its child. The tab bar
 * is hidden whenever it has no tabs. The context menu records the tab it was opened on in
 * FMenuIndex, and its Close and Rename actions act on that tab.
 */
#include "ui/UMDIPager.h"

#include "core/UException.h"
#include "ui/UPrompter.h"
#include "ui/UTabRenameDlg.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>

namespace {
const char* const SupportAddress = "the Pendrake maintainers";
} // namespace

TMDIPager::TMDIPager(QMainWindow* owner, QTabBar* tabs, QMdiArea* area)
    : QObject(nullptr), FOwner(owner), FTabs(tabs), FArea(area), FMenu(new QMenu(tabs)) {
    // An existing object name is kept; the default is filled in only when none was set.
    FTabs->setObjectName(FTabs->objectName().isEmpty() ? QStringLiteral("tabMDI") : FTabs->objectName());
    FTabs->setContextMenuPolicy(Qt::CustomContextMenu);
    // Hidden until AddForm adds the first child.
    FTabs->setVisible(false);
    QAction* close = FMenu->addAction(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("miCloseTab"));
    QAction* rename = FMenu->addAction(QStringLiteral("Rename"));
    rename->setObjectName(QStringLiteral("miRenameTab"));
    connect(close, &QAction::triggered, this, [this] {
        // PageWindow checks the index again, because the tab may be gone by the time the action
        // fires.
        if (QMdiSubWindow* child = PageWindow(FMenuIndex)) {
            child->close();
        }
    });
    connect(rename, &QAction::triggered, this, &TMDIPager::OnRename);
    connect(FTabs, &QTabBar::currentChanged, this, &TMDIPager::OnTabSelected);
    connect(FTabs, &QTabBar::customContextMenuRequested, this, &TMDIPager::OnTabMenu);
}

QMdiSubWindow* TMDIPager::AddForm(const std::function<QWidget*()>& create, const QString& caption) {
    QMdiSubWindow* child = nullptr;
    try {
        QWidget* form = create();
        child = FArea->addSubWindow(form);
        // Closing the child deletes it, which emits destroyed and so removes its tab through
        // OnChildDestroyed.
        child->setAttribute(Qt::WA_DeleteOnClose);
        child->setWindowTitle(caption);
        connect(child, &QObject::destroyed, this, &TMDIPager::OnChildDestroyed);
        const int index = FTabs->addTab(caption);
        // The child is stored as a plain QObject pointer. IndexOf compares against it, and
        // PageWindow casts it back.
        FTabs->setTabData(index, QVariant::fromValue(static_cast<QObject*>(child)));
        child->showMaximized();
        // Tab and child are both in place before this, so OnTabSelected finds the child if the
        // index changes.
        FTabs->setCurrentIndex(index);
        FTabs->setVisible(true);
        return child;
    } catch (const std::exception& e) {
        // Child is still null when create or addSubWindow threw, and deleting null does nothing.
        delete child;
        Prompter().Error(FOwner,
                         QStringLiteral("Creating the window failed: ") + ExceptionMessage(e) +
                             QStringLiteral("\nPlease write to ") + QLatin1String(SupportAddress) +
                             QStringLiteral(" and describe what you did."),
                         QStringLiteral("System Error"));
        return nullptr;
    }
}

int TMDIPager::IndexOf(const QObject* child) const {
    for (int i = 0; i < FTabs->count(); ++i) {
        if (FTabs->tabData(i).value<QObject*>() == child) {
            return i;
        }
    }
    return -1;
}

QMdiSubWindow* TMDIPager::PageWindow(int index) const {
    if (index < 0 || index >= FTabs->count()) {
        return nullptr;
    }
    return static_cast<QMdiSubWindow*>(FTabs->tabData(index).value<QObject*>());
}

// Runs for every child however it was closed, including through CloseAll, the tab menu and the
// Window menu.
void TMDIPager::OnChildDestroyed(QObject* child) {
    const int index = IndexOf(child);
    if (index < 0) {
        return;
    }
    // removeTab moves the current index and emits currentChanged. The flag makes OnTabSelected
    // ignore that signal, so the neighbour chosen below is the one activated.
    FRemoving = true;
    FTabs->removeTab(index);
    FRemoving = false;
    // Example: with tabs A, B and C, removing B at index 1 activates A. Removing A at index 0
    // activates the last tab, C.
    if (FTabs->count() == 0) {
        FTabs->setVisible(false);
        return;
    }
    // The tab before the removed one, or the last when the first was removed.
    ActivatePage(index == 0 ? FTabs->count() - 1 : index - 1);
}

void TMDIPager::ActivatePage(int index) {
    if (index < 0 || index >= FTabs->count()) {
        return;
    }
    // When the tab is already current, no signal fires, so the child is brought forward directly.
    if (FTabs->currentIndex() != index) {
        FTabs->setCurrentIndex(index); // brings its child forward through OnTabSelected
    } else {
        OnTabSelected(index);
    }
}

void TMDIPager::OnTabSelected(int index) {
    if (FRemoving) {
        return;
    }
    if (QMdiSubWindow* child = PageWindow(index)) {
        FArea->setActiveSubWindow(child);
        child->showMaximized();
    }
}

int TMDIPager::PageCount() const {
    return FTabs->count();
}

void TMDIPager::CloseAll() {
    // The loop runs backwards because each close can remove a tab at once and shift the indexes
    // after it.
    for (int i = FTabs->count() - 1; i >= 0; --i) {
        if (QMdiSubWindow* child = PageWindow(i)) {
            child->close();
        }
    }
}

void TMDIPager::OnTabMenu(const QPoint& pos) {
    // A click outside any tab gives -1, and no menu appears.
    FMenuIndex = FTabs->tabAt(pos);
    if (FMenuIndex < 0) {
        return;
    }
    // The clicked tab is activated first, so the user sees which child the menu will act on.
    ActivatePage(FMenuIndex);
    FMenu->popup(FTabs->mapToGlobal(pos));
}

void TMDIPager::OnRename() {
    // The tab may have been removed while the menu or dialog was open.
    if (FMenuIndex < 0 || FMenuIndex >= FTabs->count()) {
        return;
    }
    TTabRenameDlg dialog(FOwner);
    dialog.SetCurrentName(FTabs->tabText(FMenuIndex));
    if (dialog.exec() == QDialog::Accepted) {
        RenameTab(FMenuIndex, dialog.NewName());
    }
}

void TMDIPager::RenameTab(int index, const QString& name) {
    // Example: "  " trims to empty and is ignored, while " Q1 " is stored with its spaces.
    if (name.trimmed().isEmpty() || index < 0 || index >= FTabs->count()) {
        return;
    }
    FTabs->setTabText(index, name);
    if (QMdiSubWindow* child = PageWindow(index)) {
        child->setWindowTitle(name);
    }
}
