/*
 * Logon window: a recent-connection picker loads saved options into the form's fields, and Connect
 * runs the open on a background thread, keeping the fields locked until the result returns. Each
 * run is a shared TAttempt held in FAttempt; OnAttemptDone ignores any result that is not
 * FAttempt's, which is how cancelling drops a late outcome while the background call closes what
 * it opened. An unknown SSH host key costs a second round after the user confirms it. TestConnect
 * follows the same path with a private connection and tunnel, so the logon's own connection is
 * left alone. SetDBLogonOption must come before SetConnection, which reads the option at once.
 */
#include "ui/UDBLogonForm.h"

#include "core/UException.h"
#include "core/ULog.h"
#include "dac/UUniConnection.h"
#include "logon/UDBDictionary.h"
#include "logon/UDBGlobalStore.h"
#include "logon/UDBLogon.h"
#include "logon/UDBLogonOption.h"
#include "logon/UDBObjectFactory.h"
#include "logon/USSHConnection.h"
#include "ui/UBackgroundCall.h"
#include "ui/UHelp.h"
#include "ui/UPrompter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <atomic>

namespace {
const QColor Green(0, 128, 0);

// A key accepted in round two must match the refused one on name, type and fingerprint alike.
bool SameKey(const TSSHHostKeyInfo& a, const TSSHHostKeyInfo& b) {
    return a.KeyName == b.KeyName && a.KeyType == b.KeyType && a.Fingerprint == b.Fingerprint;
}
} // namespace

// One press of Connect (or one listing of what the server holds). The unknown host key is asked in two
// rounds: the background connect refuses it and notes it here, the window asks the user, and the next round
// accepts exactly that key, which the tunnel then stores as it stores any confirmed key.
struct TDBLogonForm::TAttempt {
    std::function<void()> Open;               // runs on the background thread
    std::function<void(const QString&)> Done; // the outcome, back on the window's thread
    TUniConnection* Connection = nullptr;     // what Open opens: the logon's own, or the two below
    TSSHConnection* Tunnel = nullptr;
    std::unique_ptr<TUniConnection> OwnConnection; // freed by whichever thread lets go of the attempt last
    std::unique_ptr<TSSHConnection> OwnTunnel;
    // Atomic because the window thread sets it while the background call reads it after Open
    // returns.
    std::atomic<bool> Cancelled{false};
    bool HasUnknownKey = false;
    TSSHHostKeyInfo UnknownKey;
    bool HasAcceptedKey = false;
    TSSHHostKeyInfo AcceptedKey;
};

TDBLogonForm::TDBLogonForm(TComponent* owner) : QDialog(nullptr), TDBLogonDialog(owner) {
    auto* layout = new QVBoxLayout(this);
    auto* recentRow = new QFormLayout;
    FRecent = new QComboBox(this);
    FRecent->setObjectName(QStringLiteral("cbbRecentDatabases"));
    FRecent->setEditable(false);
    FRecent->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FRecent->setMinimumContentsLength(24);
    auto* recentLabel = new QLabel(tr("&Recent connections:"), this);
    recentLabel->setBuddy(FRecent);
    recentRow->addRow(recentLabel, FRecent);
    layout->addLayout(recentRow);
    FBodyWidget = new QWidget(this);
    FBody = new QVBoxLayout(FBodyWidget);
    FBody->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FBodyWidget, 1);
    auto* buttons = new QHBoxLayout;
    FStatus = new QLabel(this);
    FStatus->setObjectName(QStringLiteral("lblConnect"));
    FHelp = new QPushButton(tr("&Help"), this);
    FHelp->setObjectName(QStringLiteral("btnHelp"));
    FConnect = new QPushButton(tr("Connect"), this);
    FConnect->setObjectName(QStringLiteral("btnConnect"));
    FConnect->setDefault(true);
    FCancel = new QPushButton(tr("Cancel"), this);
    FCancel->setObjectName(QStringLiteral("btnCancel"));
    FCancel->setVisible(false);
    FCancel->setCursor(Qt::ArrowCursor);
    FClose = new QPushButton(tr("Close"), this);
    FClose->setObjectName(QStringLiteral("btnClose"));
    FCalls = new TBackgroundCall(this);
    buttons->addWidget(FStatus, 1);
    buttons->addWidget(FHelp);
    buttons->addWidget(FConnect);
    buttons->addWidget(FCancel);
    buttons->addWidget(FClose);
    layout->addLayout(buttons);
    connect(FRecent, &QComboBox::currentIndexChanged, this, &TDBLogonForm::OnRecentChanged);
    connect(FClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(FCancel, &QPushButton::clicked, this, &TDBLogonForm::CancelConnect);
}

TDBLogonForm::~TDBLogonForm() {
    // Marks a running attempt cancelled first, so the background call disconnects what it opened
    // before the wait below ends.
    CancelConnect();
    delete FCalls; // waits for a connect under way unless it was handed over
}

// Returns false with nothing running. Otherwise it cancels the attempt and passes release to
// FCalls through Abandon instead of making the caller wait.
bool TDBLogonForm::HandOver(std::function<void()> release) {
    if (FCalls->Pending() == 0) {
        return false;
    }
    CancelConnect();
    FCalls->Abandon(std::move(release));
    return true;
}

void TDBLogonForm::SetConnection(TUniConnection* connection) {
    FConnection = connection;
    InitControls();
    RefreshStatus();
}

void TDBLogonForm::SetSSHConnection(TSSHConnection* tunnel) {
    FSSHConnection = tunnel;
}

void TDBLogonForm::SetDBLogonOption(TDBLogonOption* option) {
    FOption = option;
}

void TDBLogonForm::InitControls() {
    FillRecentConnections();
}

// FFilling keeps clear and addItems from loading entries half-way. If the chosen index is already
// current, setCurrentIndex would emit nothing, so the entry is loaded directly. For example, with
// names {A, B} and last server B, index 1 emits the change; with an unknown last server, index 0
// is already current after addItems.
void TDBLogonForm::FillRecentConnections() {
    FFilling = true;
    FRecent->clear();
    const QStringList names = FOption->GetRegistryEntryNames();
    FRecent->addItems(names);
    FFilling = false;
    if (names.isEmpty()) {
        ShowDefaults();
        return;
    }
    const int last = names.indexOf(FOption->GetLastServer(Role()));
    const int index = last >= 0 ? last : 0;
    if (FRecent->currentIndex() == index) {
        OnRecentChanged(index);
    } else {
        FRecent->setCurrentIndex(index);
    }
}

void TDBLogonForm::OnRecentChanged(int index) {
    if (FFilling || index < 0 || FOption == nullptr) {
        return;
    }
    FOption->LoadFromRegistry(FRecent->itemText(index));
    OptionToForm(*FOption);
}

// Empty when either side is missing or both sides share one factory. Otherwise it is "Source" when
// this form edits the source's connection and "Dest" for anything else. It keys the last-used
// server.
QString TDBLogonForm::Role() const {
    TDBObjectFactory* source = DBGlobalStore::SourceDBObjectFactory();
    TDBObjectFactory* dest = DBGlobalStore::DestDBObjectFactory();
    if (source == nullptr || dest == nullptr || source == dest) {
        return {};
    }
    return source->GetConnection() == FConnection ? QStringLiteral("Source") : QStringLiteral("Dest");
}

// Throws if any of the three named controls is missing. Clicks are disconnected before
// reconnecting, so calling it twice does not run Connect twice. The multi and switch modes embed
// the form as a plain widget; switch mode also hides Connect, Help and the status. Config mode
// relabels Connect as a test.
void TDBLogonForm::SetFormUseMode(TFormUseMode mode) {
    FFormUseMode = mode;
    const QString name = objectName();
    for (const char* control : {"lblConnect", "btnConnect", "btnHelp"}) {
        if (findChild<QWidget*>(QLatin1String(control)) == nullptr) {
            throw Exception(QStringLiteral("Can not find '") + QLatin1String(control) +
                            QStringLiteral("' in '") + name + QLatin1Char('\''));
        }
    }
    disconnect(FConnect, &QPushButton::clicked, nullptr, nullptr);
    disconnect(FHelp, &QPushButton::clicked, nullptr, nullptr);
    connect(FConnect, &QPushButton::clicked, this, &TDBLogonForm::OnConnectClick);
    connect(FHelp, &QPushButton::clicked, this, &TDBLogonForm::OnHelpClick);
    const bool embedded = mode == TFormUseMode::fumMultiLogon || mode == TFormUseMode::fumSwitchLogon;
    setWindowFlags(embedded ? Qt::Widget : Qt::Dialog);
    FClose->setVisible(!embedded);
    FConnect->setText(mode == TFormUseMode::fumConfig ? tr("Test Connection") : tr("Connect"));
    FConnect->setVisible(mode != TFormUseMode::fumSwitchLogon);
    FHelp->setVisible(mode != TFormUseMode::fumSwitchLogon);
    FStatus->setVisible(mode != TFormUseMode::fumSwitchLogon);
    if (mode == TFormUseMode::fumSingleLogon) {
        setWindowTitle(QStringLiteral("Logon - Pendrake"));
    }
    RefreshStatus();
}

bool TDBLogonForm::IsConnected() const {
    return FConnection != nullptr && FConnection->Connected();
}

void TDBLogonForm::RefreshStatus() {
    if (FFormUseMode == TFormUseMode::fumConfig) {
        SetStatus(QString(), palette().color(QPalette::WindowText));
    } else if (IsConnected()) {
        SetStatus(QStringLiteral("Connected."), Green);
    } else {
        SetStatus(QStringLiteral("Not Connected."), palette().color(QPalette::WindowText));
    }
}

void TDBLogonForm::SetStatus(const QString& text, const QColor& color) {
    FStatus->setText(text);
    QPalette palette = FStatus->palette();
    palette.setColor(QPalette::WindowText, color);
    FStatus->setPalette(palette);
}

// Captures the pointers, not the form, so the background thread never reads the form's members.
// The objects must outlive the call.
std::function<void()> TDBLogonForm::ConnectCall() const {
    return [option = FOption, connection = FConnection, tunnel = FSSHConnection] {
        OpenLogonConnection(*option, *connection, *tunnel);
    };
}

// FormToOption runs on this thread before the call, and the locked fields keep the option fixed
// while the call reads it.
void TDBLogonForm::DoConnect() {
    if (IsConnecting() || !ValidateInput()) {
        return;
    }
    BeforeConnect();
    FormToOption(*FOption);
    auto attempt = std::make_shared<TAttempt>();
    attempt->Open = ConnectCall();
    attempt->Done = [this](const QString& error) { ConnectDone(error); };
    attempt->Connection = FConnection;
    attempt->Tunnel = FSSHConnection;
    StartAttempt(std::move(attempt));
}

void TDBLogonForm::ConnectDone(const QString& error) {
    if (error.isEmpty()) {
        ConnectSucceeded();
        return;
    }
    SetStatus(QStringLiteral("Cannot Connect."), Qt::red);
    Prompter().Error(this, error + GetConnectHint());
}

void TDBLogonForm::StartAttempt(std::shared_ptr<TAttempt> attempt) {
    FAttempt = std::move(attempt);
    StartAttempt();
}

// Reused for the second round with the same FAttempt. The call holds the attempt's shared pointer,
// so it stays alive until both threads let go. The confirm callback refuses every key except one
// accepted earlier, recording the refused key so the window can ask about it. The callback is
// cleared on both success and exception so the tunnel keeps no reference to this attempt. A call
// cancelled mid-way closes both ends itself.
void TDBLogonForm::StartAttempt() {
    SetStatus(QStringLiteral("Connecting ..."), palette().color(QPalette::WindowText));
    SetBusy(true);
    std::shared_ptr<TAttempt> attempt = FAttempt;
    auto call = [attempt, open = attempt->Open, connection = attempt->Connection, tunnel = attempt->Tunnel] {
        // Set and cleared on this thread, the only one using the tunnel while the call runs.
        tunnel->SetHostKeyConfirm([attempt](const TSSHHostKeyInfo& key, const QString&) {
            if (attempt->HasAcceptedKey && SameKey(key, attempt->AcceptedKey)) {
                return true;
            }
            attempt->UnknownKey = key;
            attempt->HasUnknownKey = true;
            return false;
        });
        try {
            open();
        } catch (...) {
            tunnel->SetHostKeyConfirm({});
            throw;
        }
        tunnel->SetHostKeyConfirm({});
        if (attempt->Cancelled) {
            connection->Disconnect();
            tunnel->Disconnect();
        }
    };
    FCalls->Run(std::move(call), [this, attempt](const QString& error) { OnAttemptDone(attempt, error); });
}

// A cancelled or replaced attempt is stale and ignored. On success or a final failure, FAttempt is
// cleared and the window unlocked before Done runs. A confirmed unknown key restarts the same
// attempt and stays busy. Declining the key, or any other error, reports the error.
void TDBLogonForm::OnAttemptDone(const std::shared_ptr<TAttempt>& attempt, const QString& error) {
    if (attempt != FAttempt) {
        return; // cancelled: its window state was restored then
    }
    if (error.isEmpty()) {
        FAttempt.reset();
        SetBusy(false);
        attempt->Done(error);
        return;
    }
    if (attempt->HasUnknownKey) {
        // Cleared so a later failure in round two asks only if that round records a key again.
        attempt->HasUnknownKey = false;
        const QString question =
            HostKeyConfirmText(attempt->UnknownKey).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (Prompter().Confirm(this, question)) {
            attempt->AcceptedKey = attempt->UnknownKey;
            attempt->HasAcceptedKey = true;
            StartAttempt();
            return;
        }
    }
    FAttempt.reset();
    SetBusy(false);
    attempt->Done(error);
}

// Saves the options under the connection's caption and records it as this role's last server, but
// only when actually connected. Single-logon mode then closes the dialog with accept.
void TDBLogonForm::ConnectSucceeded() {
    if (IsConnected()) {
        const QString caption = FOption->GetConnectionCaption(*FConnection);
        FOption->SaveToRegistry(caption);
        FOption->SetLastServer(Role(), caption);
        TLog::GetGlobalLogger()->Debug(FOption->GetDescription());
        AfterConnect();
    }
    SetStatus(FFormUseMode == TFormUseMode::fumConfig ? QStringLiteral("Successful!")
                                                      : QStringLiteral("Connected."),
              Green);
    if (FFormUseMode == TFormUseMode::fumSingleLogon && IsConnected()) {
        accept();
    }
}

// Dropping FAttempt is what makes OnAttemptDone ignore the late result.
void TDBLogonForm::CancelConnect() {
    if (!FAttempt) {
        return;
    }
    FAttempt->Cancelled = true;
    FAttempt.reset();
    SetBusy(false);
    // The abandoned call still has the connection (and closes it): not asked from this thread.
    SetStatus(FFormUseMode == TFormUseMode::fumConfig ? QString() : QStringLiteral("Not Connected."),
              palette().color(QPalette::WindowText));
}

void TDBLogonForm::SetBusy(bool busy) {
    FBodyWidget->setEnabled(!busy);
    FRecent->setEnabled(!busy);
    FConnect->setEnabled(!busy);
    FCancel->setVisible(busy);
    if (busy) {
        setCursor(Qt::BusyCursor);
        FCancel->setFocus();
    } else {
        unsetCursor();
    }
}

// Close and Escape both end up here, so a running attempt is cancelled before the dialog goes
// away.
void TDBLogonForm::reject() {
    CancelConnect();
    QDialog::reject();
}

// Returns false when busy or when the input is invalid, and true once started. The private
// connection and tunnel live in the attempt, which the running call holds, so they outlive the raw
// pointers captured below. Both ends are disconnected whether or not call throws. Done refreshes
// the status before passing on the error, which is empty on success.
bool TDBLogonForm::TestConnect(TTestCall call, std::function<void(const QString& error)> done) {
    if (IsConnecting() || !ValidateInput()) {
        return false;
    }
    FormToOption(*FOption);
    auto attempt = std::make_shared<TAttempt>();
    attempt->OwnConnection = TDBObjectFactory::CreateConnection(FOption->GetDBType());
    attempt->OwnTunnel = std::make_unique<TSSHConnection>();
    attempt->Connection = attempt->OwnConnection.get();
    attempt->Tunnel = attempt->OwnTunnel.get();
    // The fields stay locked while the call runs, so the option does not change under it.
    attempt->Open = [option = FOption, connection = attempt->Connection, tunnel = attempt->Tunnel,
                     call = std::move(call)] {
        OpenLogonConnection(*option, *connection, *tunnel, true);
        try {
            call(*connection);
        } catch (...) {
            connection->Disconnect();
            tunnel->Disconnect();
            throw;
        }
        connection->Disconnect();
        tunnel->Disconnect();
    };
    attempt->Done = [this, done = std::move(done)](const QString& error) {
        RefreshStatus();
        done(error);
    };
    StartAttempt(std::move(attempt));
    return true;
}

void TDBLogonForm::OnConnectClick() {
    DoConnect();
}

// The topic comes from the lowercased provider name, with "sql server" mapped to "mssql". For
// example "MySQL" gives "logon/mysql_logon.html". Without a connection the provider is empty.
void TDBLogonForm::OnHelpClick() {
    QString provider = FConnection != nullptr ? FConnection->ProviderName.toLower() : QString();
    if (provider == QLatin1String("sql server")) {
        provider = QStringLiteral("mssql");
    }
    ShowHelpTopic(this, QStringLiteral("logon/") + provider + QStringLiteral("_logon.html"));
}

// Each ancestor that is a page of a tab widget's stack is made current, so nested tabs are all
// switched. A field on an inner tab inside an outer tab selects both pages before it takes the
// focus.
void TDBLogonForm::FocusField(QWidget* field) {
    // Show every tab page on the way up, so the field can take the focus.
    for (QWidget* w = field; w != nullptr; w = w->parentWidget()) {
        if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget())) {
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
                tabs->setCurrentWidget(w);
            }
        }
    }
    field->setFocus();
}
