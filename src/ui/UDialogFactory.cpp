/*
 * Shows the start-task dialog modally over the main window, and the about box with the program's
 * description followed by its version text.
 */
#include "ui/UDialogFactory.h"

#include "app/UInfoOption.h"
#include "ui/UMainForm.h"
#include "ui/UStartTaskDlg.h"

#include <QMessageBox>

void TDialogFactory::ShowStartTask(TMainForm* mainForm) const {
    TStartTaskDlg dialog(mainForm);
    dialog.exec();
}

void TDialogFactory::ShowAbout(QWidget* parent) const {
    QMessageBox::about(parent, QStringLiteral("About Pendrake"),
                       QStringLiteral("Copies table data from MySQL or MariaDB into Oracle.\n\n") +
                           VersionText());
}
