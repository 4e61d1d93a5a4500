#include "ui/UDBLogonForm.h"

#include "core/UException.h"
#include "core/ULog.h"
#include "dac/UUniConnection.h"
#include "dac/UUniError.h"
#include "logon/UDBDictionary.h"
#include "logon/UDBGlobalStore.h"
#include "logon/UDBLogon.h"
#include "logon/UDBLogonOption.h"
#include "logon/UDBObjectFactory.h"
#include "ui/UHelp.h"
#include "ui/UPrompter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Restores the cursor however the connect ends.
class TBusyCursor {
public:
    TBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
};

const QColor Green(0, 128, 0);
} // namespace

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
    FBody = new QVBoxLayout;
    layout->addLayout(FBody, 1);
    auto* buttons = new QHBoxLayout;
    FStatus = new QLabel(this);
    FStatus->setObjectName(QStringLiteral("lblConnect"));
    FHelp = new QPushButton(tr("&Help"), this);
    FHelp->setObjectName(QStringLiteral("btnHelp"));
    FConnect = new QPushButton(tr("Connect"), this);
    FConnect->setObjectName(QStringLiteral("btnConnect"));
    FConnect->setDefault(true);
    FClose = new QPushButton(tr("Close"), this);
    FClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(FStatus, 1);
    buttons->addWidget(FHelp);
    buttons->addWidget(FConnect);
    buttons->addWidget(FClose);
    layout->addLayout(buttons);
    connect(FRecent, &QComboBox::currentIndexChanged, this, &TDBLogonForm::OnRecentChanged);
    connect(FClose, &QPushButton::clicked, this, &QDialog::reject);
}

TDBLogonForm::~TDBLogonForm() = default;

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

QString TDBLogonForm::Role() const {
    TDBObjectFactory* source = DBGlobalStore::SourceDBObjectFactory();
    TDBObjectFactory* dest = DBGlobalStore::DestDBObjectFactory();
    if (source == nullptr || dest == nullptr || source == dest) {
        return {};
    }
    return source->GetConnection() == FConnection ? QStringLiteral("Source") : QStringLiteral("Dest");
}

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

void TDBLogonForm::OpenConnection() {
    OpenLogonConnection(*FOption, *FConnection, *FSSHConnection);
}

void TDBLogonForm::DoConnect() {
    if (!ValidateInput()) {
        return;
    }
    SetStatus(QStringLiteral("Connecting ..."), palette().color(QPalette::WindowText));
    FStatus->repaint(); // the connect blocks; the user sees why the cursor waits
    TBusyCursor busy;
    BeforeConnect();
    try {
        FormToOption(*FOption);
        OpenConnection();
        if (IsConnected()) {
            const QString caption = FOption->GetConnectionCaption(*FConnection);
            FOption->SaveToRegistry(caption);
            FOption->SetLastServer(Role(), caption);
            TLog::GetGlobalLogger()->Debug(FOption->GetDescription());
        }
        SetStatus(FFormUseMode == TFormUseMode::fumConfig ? QStringLiteral("Successful!")
                                                          : QStringLiteral("Connected."),
                  Green);
    } catch (const std::exception& e) {
        SetStatus(QStringLiteral("Cannot Connect."), Qt::red);
        throw Exception(ExceptionMessage(e) + GetConnectHint());
    }
}

bool TDBLogonForm::TestConnect() {
    if (!ValidateInput()) {
        return false;
    }
    TBusyCursor busy;
    try {
        FormToOption(*FOption);
        OpenLogonConnection(*FOption, *FConnection, *FSSHConnection, true);
        return true;
    } catch (const EUniError& e) {
        Prompter().Error(this, e.Message());
        return false;
    }
}

void TDBLogonForm::OnConnectClick() {
    try {
        DoConnect();
    } catch (const std::exception& e) {
        Prompter().Error(this, ExceptionMessage(e));
        return;
    }
    if (FFormUseMode == TFormUseMode::fumSingleLogon && IsConnected()) {
        accept();
    }
}

void TDBLogonForm::OnHelpClick() {
    QString provider = FConnection != nullptr ? FConnection->ProviderName.toLower() : QString();
    if (provider == QLatin1String("sql server")) {
        provider = QStringLiteral("mssql");
    }
    ShowHelpTopic(this, QStringLiteral("logon/") + provider + QStringLiteral("_logon.html"));
}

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
