#pragma once
// Base of the logon dialogs: the remembered connections, the connect action with its status texts,
// the dialog modes, and the hooks each database's dialog fills in. Created by name for a database
// type and owned by that end's logon; the connection, tunnel and option are the logon's.

#include "logon/UDBLogonDialog.h"
#include "ui/UFormUseMode.h"

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class TBackgroundCall;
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
    bool HandOver(std::function<void()> release) override;
    TUniConnection* Connection() const { return FConnection; }
    TSSHConnection* SSHConnection() const { return FSSHConnection; }
    TDBLogonOption* DBLogonOption() const { return FOption; }

    TFormUseMode FormUseMode() const { return FFormUseMode; }
    void SetFormUseMode(TFormUseMode mode);
    // Validates, then connects on the background thread; the fields are locked meanwhile. The outcome
    // arrives later: remembered and "Connected.", or the failure shown with the hint appended.
    void DoConnect();
    // Abandons the connect under way: the window is usable at once; what the attempt still opens is
    // closed when its blocking call returns.
    void CancelConnect();
    bool IsConnecting() const { return FAttempt != nullptr; }
    bool IsConnected() const;
    // "Not Connected." or "Connected." as the connection stands (empty in configuration mode).
    void RefreshStatus();
    // "Source", "Dest" or "" (names the remembered-last value of the list key).
    QString Role() const;

protected:
    virtual void InitControls();
    // The connect itself, run on the background thread: it may use the connection, the tunnel and the
    // option (whose fields are locked meanwhile), never a widget or the form.
    virtual std::function<void()> ConnectCall() const;
    // Back on the window's thread after a successful connect.
    virtual void AfterConnect() {}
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
    // Validates and applies the fields, then runs call on the background thread as Connect does:
    // fields locked, busy cursor, Cancel offered, an unknown SSH host key asked on the window. call gets
    // a connection of its own (and tunnel), opened without a database, so a logged-on side stays as it
    // is. done runs here with the error (empty on success) unless the user cancelled.
    using TTestCall = std::function<void(TUniConnection& connection)>;
    bool TestConnect(TTestCall call, std::function<void(const QString& error)> done);
    void SetStatus(const QString& text, const QColor& color);
    // Focuses a field, showing the tab page that holds it.
    static void FocusField(QWidget* field);

    void reject() override;

private:
    struct TAttempt;
    void StartAttempt(std::shared_ptr<TAttempt> attempt);
    void StartAttempt();
    void OnAttemptDone(const std::shared_ptr<TAttempt>& attempt, const QString& error);
    void ConnectSucceeded();
    void ConnectDone(const QString& error);
    void SetBusy(bool busy);
    void OnConnectClick();
    void OnHelpClick();
    void OnRecentChanged(int index);

    TUniConnection* FConnection = nullptr;
    TSSHConnection* FSSHConnection = nullptr;
    TDBLogonOption* FOption = nullptr;
    TFormUseMode FFormUseMode = TFormUseMode::fumSingleLogon;
    QComboBox* FRecent;
    QWidget* FBodyWidget;
    QVBoxLayout* FBody;
    QLabel* FStatus;
    QPushButton* FConnect;
    QPushButton* FHelp;
    QPushButton* FClose;
    QPushButton* FCancel;
    TBackgroundCall* FCalls;
    std::shared_ptr<TAttempt> FAttempt;
    bool FFilling = false;
};
