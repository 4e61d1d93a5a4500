#pragma once
// Opens the main window's launcher dialogs: the start-task dialog and the about box.

class QWidget;
class TMainForm;

class TDialogFactory {
public:
    void ShowStartTask(TMainForm* mainForm) const;
    void ShowAbout(QWidget* parent) const;
};
