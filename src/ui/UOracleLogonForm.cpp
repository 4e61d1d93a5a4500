/*
 * Builds the Oracle logon dialog, which offers the OCI or TCP protocol. TCP shows server, port and
 * SID; OCI instead shows a combo box of TNS aliases, refilled from TOracleTnsNames each time OCI
 * is selected. The fields are copied to and from an Oracle logon option, and input is checked per
 * protocol before connecting. When OCI is chosen and no Oracle home is found, a hint suggests
 * trying TCP.
 */
#include "ui/UOracleLogonForm.h"

#include "logon/oracle/UOracleDBLogonOption.h"
#include "logon/oracle/UOracleHome.h"
#include "logon/oracle/UOracleTnsNames.h"
#include "ui/UPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <vector>

namespace {
constexpr int DefaultPort = 1521;
// Its order gives the index matched against the option's Mode in OptionToForm, where 0 is Normal.
const QStringList ConnectAsItems = {QStringLiteral("Normal"), QStringLiteral("SYSDBA"),
                                    QStringLiteral("SYSOPER")};
} // namespace

TOracleLogonForm::TOracleLogonForm(TComponent* owner) : TDBLogonForm(owner) {
    setObjectName(QStringLiteral("OracleLogonForm"));
    setWindowTitle(QStringLiteral("Oracle Logon"));
    rgProtocol = new QGroupBox(tr("Protocol"), this);
    rgProtocol->setObjectName(QStringLiteral("rgProtocol"));
    rgProtocol->setToolTip(QLatin1Char('"') + TOracleDBLogonOption::OciConnect +
                           QStringLiteral("\" need Oracle client.\n\"") + TOracleDBLogonOption::TcpConnect +
                           QStringLiteral("\" not need."));
    FOci = new QRadioButton(TOracleDBLogonOption::OciConnect, rgProtocol);
    FOci->setObjectName(QStringLiteral("rbOciConnect"));
    FTcp = new QRadioButton(TOracleDBLogonOption::TcpConnect, rgProtocol);
    FTcp->setObjectName(QStringLiteral("rbTcpConnect"));
    auto* protocolRow = new QHBoxLayout(rgProtocol);
    protocolRow->addWidget(FOci);
    protocolRow->addWidget(FTcp);
    protocolRow->addStretch();
    // OCI is checked before the toggled signal is connected, so the constructor's closing
    // RgProtocolClick call sets the initial visibility.
    FOci->setChecked(true);
    // Only as tall as its one row: spare height goes below the fields, not into the box.
    rgProtocol->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    Body()->addWidget(rgProtocol);

    auto* form = new QFormLayout;
    edtServer = new QLineEdit(QStringLiteral("127.0.0.1"), this);
    edtServer->setObjectName(QStringLiteral("edtServer"));
    edtPort = new QSpinBox(this);
    edtPort->setObjectName(QStringLiteral("edtPort"));
    edtPort->setRange(0, 65535);
    edtPort->setValue(DefaultPort);
    edtDatabase = new QLineEdit(this);
    edtDatabase->setObjectName(QStringLiteral("edtDatabase"));
    edtDatabase->setToolTip(QStringLiteral("SID"));
    cbbAliases = new QComboBox(this);
    cbbAliases->setObjectName(QStringLiteral("cbbAliases"));
    cbbAliases->setEditable(true);
    edtUsername = new QLineEdit(this);
    edtUsername->setObjectName(QStringLiteral("edtUsername"));
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    chkSavePassword = new QCheckBox(tr("Save password"), this);
    chkSavePassword->setObjectName(QStringLiteral("chkSavePassword"));
    cbbConnectAs = new QComboBox(this);
    cbbConnectAs->setObjectName(QStringLiteral("cbbConnectAs"));
    cbbConnectAs->addItems(ConnectAsItems);
    chkUseUnicode = new QCheckBox(tr("Use Unicode"), this);
    chkUseUnicode->setObjectName(QStringLiteral("chkUseUnicode"));
    chkUseUnicode->setChecked(true);
    FServerLabel = new QLabel(tr("&Server:"), this);
    FServerLabel->setBuddy(edtServer);
    FPortLabel = new QLabel(tr("&Port:"), this);
    FPortLabel->setBuddy(edtPort);
    FDatabaseLabel = new QLabel(tr("&Database (SID):"), this);
    FDatabaseLabel->setBuddy(edtDatabase);
    FAliasLabel = new QLabel(tr("&Database (TNS alias):"), this);
    FAliasLabel->setBuddy(cbbAliases);
    form->addRow(FServerLabel, edtServer);
    form->addRow(FPortLabel, edtPort);
    form->addRow(FDatabaseLabel, edtDatabase);
    form->addRow(FAliasLabel, cbbAliases);
    form->addRow(tr("&Username:"), edtUsername);
    form->addRow(tr("Pass&word:"), edtPassword);
    form->addRow(QString(), chkSavePassword);
    form->addRow(tr("Connect &as:"), cbbConnectAs);
    form->addRow(QString(), chkUseUnicode);
    Body()->addLayout(form);
    // The stretch takes the spare height so the form rows stay packed at the top.
    Body()->addStretch(1);
    // Both radio buttons belong to the same group box and are mutually exclusive, so FTcp's
    // toggled signal fires on every protocol change.
    connect(FTcp, &QRadioButton::toggled, this, &TOracleLogonForm::RgProtocolClick);
    RgProtocolClick();
}

bool TOracleLogonForm::IsTcpIp() const {
    return FTcp->isChecked();
}

// The labels are hidden along with their fields so that no empty rows remain in the form.
void TOracleLogonForm::RgProtocolClick() {
    const bool tcp = IsTcpIp();
    for (QWidget* w : std::initializer_list<QWidget*>{FServerLabel, edtServer, FPortLabel, edtPort,
                                                      FDatabaseLabel, edtDatabase}) {
        w->setVisible(tcp);
    }
    FAliasLabel->setVisible(!tcp);
    cbbAliases->setVisible(!tcp);
    if (!tcp) {
        FillAliases();
    }
}

// clear() also wipes the edit text, so the typed alias is saved and put back after the list is
// refilled.
void TOracleLogonForm::FillAliases() {
    const QString text = cbbAliases->currentText();
    cbbAliases->clear();
    cbbAliases->addItems(TOracleTnsNames::GetAliases());
    cbbAliases->setEditText(text);
}

// The alias list is filled before the base initialization runs.
void TOracleLogonForm::InitControls() {
    FillAliases();
    TDBLogonForm::InitControls();
}

void TOracleLogonForm::ShowDefaults() {
    FOci->setChecked(true);
    edtServer->setText(QStringLiteral("127.0.0.1"));
    edtPort->setValue(DefaultPort);
    cbbConnectAs->setCurrentIndex(0);
    chkUseUnicode->setChecked(true);
}

// Each message is computed up front, and an empty message means the field passed. The first
// non-empty one, in list order, gets the focus and the error. The password is tested untrimmed, so
// a password of only spaces passes here.
bool TOracleLogonForm::ValidateInput() {
    std::vector<std::pair<QWidget*, QString>> checks = {
        {edtUsername,
         edtUsername->text().trimmed().isEmpty() ? QStringLiteral("Please input Username") : QString()},
        {edtPassword, edtPassword->text().isEmpty() ? QStringLiteral("Please input Password") : QString()},
    };
    // Only the visible fields are checked: server, port and SID for TCP, or the alias for OCI.
    if (IsTcpIp()) {
        checks.push_back({edtServer, edtServer->text().trimmed().isEmpty()
                                         ? QStringLiteral("Please input Server IP")
                                         : QString()});
        checks.push_back(
            {edtPort, edtPort->text().trimmed().isEmpty() ? QStringLiteral("Please input Port") : QString()});
        checks.push_back({edtDatabase, edtDatabase->text().trimmed().isEmpty()
                                           ? QStringLiteral("Please input Database")
                                           : QString()});
    } else {
        checks.push_back({cbbAliases, cbbAliases->currentText().trimmed().isEmpty()
                                          ? QStringLiteral("Please select or input Database")
                                          : QString()});
    }
    for (const auto& [field, message] : checks) {
        if (!message.isEmpty()) {
            FocusField(field);
            Prompter().Error(this, message);
            return false;
        }
    }
    return true;
}

// Empty for TCP or when an Oracle home is found. The text starts with a line break so it reads as
// a new line after whatever precedes it.
QString TOracleLogonForm::GetConnectHint() const {
    if (IsTcpIp() || !TOracleHome::GetOracleHome().isEmpty()) {
        return {};
    }
    return QStringLiteral("\r\nCan not connect with protocol \"") + TOracleDBLogonOption::OciConnect +
           QStringLiteral("\", please try with protocol \"") + TOracleDBLogonOption::TcpConnect +
           QStringLiteral("\".");
}

void TOracleLogonForm::OptionToForm(const TDBLogonOption& base) {
    const auto& option = static_cast<const TOracleDBLogonOption&>(base);
    edtUsername->setText(option.Username);
    edtPassword->setText(option.Password);
    chkSavePassword->setChecked(option.SavePassword);
    (option.Protocol == TOracleDBLogonOption::TcpConnect ? FTcp : FOci)->setChecked(true);
    edtServer->setText(option.Server);
    bool ok = false;
    const int port = option.Port.toInt(&ok);
    edtPort->setValue(ok ? port : DefaultPort);
    // The one stored Database value goes to the SID field under TCP and to the alias text under
    // OCI.
    if (IsTcpIp()) {
        edtDatabase->setText(option.Database);
    } else {
        cbbAliases->setEditText(option.Database);
    }
    // Mode is compared upper-cased: "normal" maps to Normal at index 0, and "sysdba" to SYSDBA at
    // index 1. An unknown mode falls back to index 0.
    const int mode = ConnectAsItems.indexOf(
        option.Mode.toUpper() == QLatin1String("NORMAL") ? QStringLiteral("Normal") : option.Mode.toUpper());
    cbbConnectAs->setCurrentIndex(mode >= 0 ? mode : 0);
    chkUseUnicode->setChecked(option.IsUnicode());
    // Called explicitly because setChecked does not emit toggled when the protocol was already
    // selected.
    RgProtocolClick();
}

void TOracleLogonForm::FormToOption(TDBLogonOption& base) {
    auto& option = static_cast<TOracleDBLogonOption&>(base);
    option.Username = edtUsername->text().trimmed();
    option.Password = edtPassword->text().trimmed();
    option.SavePassword = chkSavePassword->isChecked();
    option.Protocol = IsTcpIp() ? TOracleDBLogonOption::TcpConnect : TOracleDBLogonOption::OciConnect;
    // Server and port are stored even under OCI, so they survive switching protocols.
    option.Server = edtServer->text().trimmed();
    option.Port = QString::number(edtPort->value());
    option.Database = IsTcpIp() ? edtDatabase->text().trimmed() : cbbAliases->currentText().trimmed();
    // Stored lower-case, for example "sysdba"; OptionToForm upper-cases it again to find the item.
    option.Mode = cbbConnectAs->currentText().toLower();
    option.UseUnicode = TDBLogonOption::UnicodeText(chkUseUnicode->isChecked());
}
