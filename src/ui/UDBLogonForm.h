#pragma once
// Base of the logon dialogs: the remembered connections, the connect action with its status texts,
// the dialog modes, and the hooks each database's dialog fills in. Created by name for a database
// type and owned by that end's logon; the connection, tunnel and option are the logon's.

#include "logon/UDBLogonDialog.h"
#include "ui/UFormUseMode.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

class TDBLogonForm : public QDialog, public TDBLogonDialog {
    Q_OBJECT
    PD_CLASS(TDBLogonForm)
public:
    explicit TDBLogonForm(TComponent* owner = nullptr);
    ~TDBLogonForm() override;

    void SetConnection(TUniConnection* connection) override;
    void SetSSHConnection(TSSHConnection* tunnel) override;
    void SetDBLogonOption(TDBLogonOption* option) override;
    TUniConnection* Connection() const { return FConnection; }
    TSSHConnection* SSHConnection() const { return FSSHConnection; }
    TDBLogonOption* DBLogonOption() const { return FOption; }

    TFormUseMode FormUseMode() const { return FFormUseMode; }
    void SetFormUseMode(TFormUseMode mode);
    // Validates, connects and remembers the connection; raises the failure with the hint appended.
    void DoConnect();
    bool IsConnected() const;
    // "Not Connected." or "Connected." as the connection stands (empty in configuration mode).
    void RefreshStatus();
    // "Source", "Dest" or "" (names the remembered-last value of the list key).
    QString Role() const;

protected:
    virtual void InitControls();
    virtual void OpenConnection();
    virtual bool ValidateInput() = 0;
    virtual void BeforeConnect() {}
    virtual QString GetConnectHint() const { return {}; }
    virtual void OptionToForm(const TDBLogonOption& option) = 0;
    virtual void FormToOption(TDBLogonOption& option) = 0;
    // Defaults shown when nothing is remembered.
    virtual void ShowDefaults() = 0;

    // The subclass puts its controls here, between the recent list and the status row.
    QVBoxLayout* Body() const { return FBody; }
    // Fills the recent list and shows the selected entry.
    void FillRecentConnections();
    // Validates, applies and opens with an empty database; a database error is shown and gives false.
    bool TestConnect();
    void SetStatus(const QString& text, const QColor& color);
    // Focuses a field, showing the tab page that holds it.
    static void FocusField(QWidget* field);

private:
    void OnConnectClick();
    void OnHelpClick();
    void OnRecentChanged(int index);

    TUniConnection* FConnection = nullptr;
    TSSHConnection* FSSHConnection = nullptr;
    TDBLogonOption* FOption = nullptr;
    TFormUseMode FFormUseMode = TFormUseMode::fumSingleLogon;
    QComboBox* FRecent;
    QVBoxLayout* FBody;
    QLabel* FStatus;
    QPushButton* FConnect;
    QPushButton* FHelp;
    QPushButton* FClose;
    bool FFilling = false;
};
