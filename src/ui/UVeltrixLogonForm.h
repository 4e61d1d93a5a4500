#pragma once
// The two-page logon of the main window: the source end's logon dialog on the first tab, the target
// end's on the second, each in multi-logon mode. OK closes only when both ends are connected.

#include <QDialog>

class QTabWidget;
class TDBLogonForm;
class TDBObjectFactory;

class TVeltrixLogonForm : public QDialog {
    Q_OBJECT
public:
    TVeltrixLogonForm(TDBObjectFactory* source, TDBObjectFactory* target, QWidget* parent = nullptr);
    // The logon dialogs belong to their logons: they are handed back before this window goes.
    ~TVeltrixLogonForm() override;

    TDBLogonForm* SourceForm() const { return FSourceForm; }
    TDBLogonForm* TargetForm() const { return FTargetForm; }
    // Refreshes both status texts and shows the window (tests call it instead of Execute).
    void Prepare();
    // Modal; true only when both connections are connected.
    bool Execute();
    bool BothConnected() const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void BtConnectClick();
    void OnHelp();
    TDBLogonForm* Embed(TDBObjectFactory* factory, const char* tabName, const QString& suffix);

    TDBObjectFactory* FSource;
    TDBObjectFactory* FTarget;
    QTabWidget* FPages;
    TDBLogonForm* FSourceForm = nullptr;
    TDBLogonForm* FTargetForm = nullptr;
};
