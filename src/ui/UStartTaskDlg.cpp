/*
 * Builds the launcher from the Tasks table, giving each task a wizard button, a session button and
 * a recent-files drop-down button. Buttons name a main-form action by its object name. Run closes
 * this dialog, then triggers that action from the event loop. A recent-file entry instead closes
 * the dialog and hands the task's convert type and the file path to the main form. The Do not show
 * on start box saves its state through TMainForm::SetNotShowLaunch.
 */
#include "ui/UStartTaskDlg.h"

#include "core/URegistryMruList.h"
#include "ui/UMainForm.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// One launcher row: the caption, the object names of the main form's wizard and session actions,
// the convert type used in object names and file loading, and the registry subkey of its
// recent-files list.
struct TTask {
    const char* caption;
    const char* wizardAction;
    const char* sessionAction;
    const char* convertType;
    const char* recentKey;
};
// The order here is the order of the buttons in both groups.
const TTask Tasks[] = {
    {"Import From Table", "actTableToTable", "actTableToTableSession", "TableToTable", "TableSessions"},
    {"Import From Query", "actQueryToTable", "actQueryToTableSession", "QueryToTable", "QuerySessions"},
    {"Import All Tables", "actTablesToTables", "actTablesToTablesSession", "TableSetToTableSet",
     "AllSessions"},
    {"Import Similar Tables", "actTablesToTable", "actTablesToTableSession", "TableSetToTable",
     "SimilarTablesSessions"},
};
} // namespace

TStartTaskDlg::TStartTaskDlg(TMainForm* mainForm) : QDialog(mainForm), FMainForm(mainForm) {
    setObjectName(QStringLiteral("StartTaskDlg"));
    setWindowTitle(QStringLiteral("Start a task - Pendrake"));
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    groups->addWidget(WizardGroup());
    groups->addWidget(SessionGroup());
    layout->addLayout(groups);
    auto* bottom = new QHBoxLayout;
    auto* notShow = new QCheckBox(QStringLiteral("Do not show on start"), this);
    notShow->setObjectName(QStringLiteral("chkNotShowLaunch"));
    notShow->setChecked(TMainForm::NotShowLaunch());
    // Each toggle is saved at once, not when the dialog closes.
    connect(notShow, &QCheckBox::toggled, this, [](bool on) { TMainForm::SetNotShowLaunch(on); });
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(notShow, 1);
    bottom->addWidget(close);
    layout->addLayout(bottom);
}

QWidget* TStartTaskDlg::WizardGroup() {
    auto* group = new QGroupBox(QStringLiteral("Wizard"), this);
    group->setObjectName(QStringLiteral("gbWizard"));
    auto* layout = new QVBoxLayout(group);
    for (const TTask& task : Tasks) {
        auto* button = new QPushButton(QLatin1String(task.caption), group);
        // The convert type keeps object names unique, e.g. btnWizard_TableToTable.
        button->setObjectName(QStringLiteral("btnWizard_") + QLatin1String(task.convertType));
        // Only the pointer is captured; it points at a string literal, which lives for the whole
        // program.
        const char* action = task.wizardAction;
        connect(button, &QPushButton::clicked, this, [this, action] { Run(action); });
        layout->addWidget(button);
    }
    return group;
}

QWidget* TStartTaskDlg::SessionGroup() {
    auto* group = new QGroupBox(QStringLiteral("Open Saved Session"), this);
    group->setObjectName(QStringLiteral("gbSession"));
    auto* layout = new QGridLayout(group);
    int row = 0;
    for (const TTask& task : Tasks) {
        auto* button = new QPushButton(QLatin1String(task.caption), group);
        button->setObjectName(QStringLiteral("btnSession_") + QLatin1String(task.convertType));
        const char* action = task.sessionAction;
        connect(button, &QPushButton::clicked, this, [this, action] { Run(action); });
        auto* recent = new QToolButton(group);
        recent->setObjectName(QStringLiteral("btnRecent_") + QLatin1String(task.convertType));
        recent->setText(QStringLiteral("..."));
        // With MenuButtonPopup, clicking the button runs the session action like its neighbour,
        // while the arrow opens the recent files.
        recent->setPopupMode(QToolButton::MenuButtonPopup);
        connect(recent, &QToolButton::clicked, this, [this, action] { Run(action); });
        auto* menu = new QMenu(recent);
        const QString type = QLatin1String(task.convertType);
        // The list is read once when the dialog is built; an empty list leaves the menu without
        // entries.
        const QStringList files =
            TRegistryMruList(QStringLiteral("Software\\Corvalen\\Pendrake\\") + QLatin1String(task.recentKey))
                .Items();
        for (const QString& file : files) {
            QAction* item = menu->addAction(file);
            // accept comes first, so the dialog is closed before the main form loads the file.
            connect(item, &QAction::triggered, this, [this, type, file] {
                accept();
                FMainForm->RunWizardFromFile(type, file);
            });
        }
        recent->setMenu(menu);
        layout->addWidget(button, row, 0);
        layout->addWidget(recent, row, 1);
        ++row;
    }
    return group;
}

void TStartTaskDlg::Run(const char* actionName) {
    accept();
    // After this dialog has closed, so the wizard or file dialog is not stacked on it.
    QAction* action = FMainForm->findChild<QAction*>(QLatin1String(actionName));
    // A zero-delay timer triggers the action from the event loop after the current click handler
    // has returned.
    QTimer::singleShot(0, action, &QAction::trigger);
}
