#pragma once
// "Start a task - Pendrake": the launcher shown after the first logon. Each choice runs one of the
// main window's wizard or session actions, or loads a recent session file, and closes the dialog.

#include <QDialog>

class TMainForm;

class TStartTaskDlg : public QDialog {
    Q_OBJECT
public:
    explicit TStartTaskDlg(TMainForm* mainForm);

private:
    QWidget* WizardGroup();
    QWidget* SessionGroup();
    void Run(const char* actionName);

    TMainForm* FMainForm;
};
