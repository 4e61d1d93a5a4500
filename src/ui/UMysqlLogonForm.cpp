/*
 * Builds the MySQL logon dialog's two tabs, copies a MySQL logon option to and from the fields,
 * and checks the SSH fields before connecting. The connect call runs the base connection and, when
 * no database was named, picks and switches to one. Opening the database drop-down reads the
 * schema list through the base class's test connection, then fills the combo box and opens its
 * list in ShowDatabases. The last list read is kept and reused while the typed text still matches.
 */
#include "ui/UMysqlLogonForm.h"

#include "dac/UUniConnection.h"
#include "logon/UDBDictionary.h"
#include "logon/UDBObjectFactory.h"
#include "logon/mysql/UMysqlDBLogonOption.h"
#include "ui/UDropDownComboBox.h"
#include "ui/UPrompter.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

namespace {
// Skipped, compared case-insensitively, when a database is chosen automatically after connecting.
const QStringList SystemDatabases = {QStringLiteral("information_schema"),
                                     QStringLiteral("performance_schema"), QStringLiteral("mysql")};

QLineEdit* NewEdit(QWidget* parent, const char* name, bool masked = false) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    if (masked) {
        edit->setEchoMode(QLineEdit::Password);
    }
    return edit;
}

QSpinBox* NewPort(QWidget* parent, const char* name, int value) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(0, 65535);
    spin->setValue(value);
    return spin;
}

QCheckBox* NewCheck(QWidget* parent, const char* name, const QString& text) {
    auto* check = new QCheckBox(text, parent);
    check->setObjectName(QLatin1String(name));
    return check;
}
} // namespace

// The tabs must be built before the signals are connected, because chkUseSSH and cbbDatabase are
// created inside them. The closing ChkUseSSHClick call sets the SSH fields' enabled state for the
// initial unchecked box.
TMysqlLogonForm::TMysqlLogonForm(TComponent* owner) : TDBLogonForm(owner) {
    setObjectName(QStringLiteral("MysqlLogonForm"));
    setWindowTitle(QStringLiteral("MySQL Logon"));
    FTabs = new QTabWidget(this);
    FTabs->setObjectName(QStringLiteral("pcMysqlLogon"));
    FTabs->addTab(BuildMysqlTab(), QStringLiteral("MySQL"));
    FTabs->addTab(BuildSshTab(), QStringLiteral("SSH"));
    Body()->addWidget(FTabs);
    connect(chkUseSSH, &QCheckBox::toggled, this, &TMysqlLogonForm::ChkUseSSHClick);
    connect(cbbDatabase, &TDropDownComboBox::DropDown, this, &TMysqlLogonForm::CbbDatabaseDropDown);
    ChkUseSSHClick();
}

QWidget* TMysqlLogonForm::BuildMysqlTab() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsMysql"));
    auto* form = new QFormLayout(page);
    edServer = NewEdit(page, "edServer");
    edPort = NewPort(page, "edPort", TMysqlDBLogonOption::DefaultPort);
    edUsername = NewEdit(page, "edUsername");
    edPassword = NewEdit(page, "edPassword", true);
    chkSavePassword = NewCheck(page, "chkSavePassword", tr("Save password"));
    cbbDatabase = new TDropDownComboBox(page);
    cbbDatabase->setObjectName(QStringLiteral("cbbDatabase"));
    cbbDatabase->setEditable(true);
    chkUseUnicode = NewCheck(page, "chkUseUnicode", tr("Use Unicode"));
    chkUseUnicode->setChecked(true);
    form->addRow(tr("MySQL Host &Address:"), edServer);
    form->addRow(tr("&Port:"), edPort);
    form->addRow(tr("&Username:"), edUsername);
    form->addRow(tr("Pass&word:"), edPassword);
    form->addRow(QString(), chkSavePassword);
    form->addRow(tr("&Database:"), cbbDatabase);
    form->addRow(QString(), chkUseUnicode);
    return page;
}

QWidget* TMysqlLogonForm::BuildSshTab() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsSSH"));
    auto* form = new QFormLayout(page);
    chkUseSSH = NewCheck(page, "chkUseSSH", tr("Use SSH Tunneling"));
    edSSHHost = NewEdit(page, "edSSHHost");
    seSSHPort = NewPort(page, "seSSHPort", 22);
    edSSHUserName = NewEdit(page, "edSSHUserName");
    edSSHPassword = NewEdit(page, "edSSHPassword", true);
    chkSSHSavePassword = NewCheck(page, "chkSSHSavePassword", tr("Save password"));
    form->addRow(QString(), chkUseSSH);
    form->addRow(tr("SSH Host Address:"), edSSHHost);
    form->addRow(tr("SSH Port:"), seSSHPort);
    form->addRow(tr("SSH Username:"), edSSHUserName);
    form->addRow(tr("SSH Password:"), edSSHPassword);
    form->addRow(QString(), chkSSHSavePassword);
    return page;
}

// The SSH save-password box is not in this list, so it stays enabled whatever the tunnel setting.
void TMysqlLogonForm::ChkUseSSHClick() {
    const bool on = chkUseSSH->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{edSSHHost, seSSHPort, edSSHUserName, edSSHPassword}) {
        w->setEnabled(on);
    }
}

void TMysqlLogonForm::ShowDefaults() {
    edUsername->setText(QStringLiteral("root"));
    edPassword->clear();
    edServer->setText(QStringLiteral("localhost"));
    cbbDatabase->setEditText(QString());
    edPort->setValue(TMysqlDBLogonOption::DefaultPort);
    chkUseUnicode->setChecked(true);
}

// Nothing is checked without SSH. With SSH on, fields are tested in the order host, username,
// password; the first one that is empty after trimming gets the focus and the error. So a password
// of only spaces is rejected.
bool TMysqlLogonForm::ValidateInput() {
    if (!chkUseSSH->isChecked()) {
        return true;
    }
    const std::pair<QLineEdit*, const char*> checks[] = {
        {edSSHHost, "Please input SSH Host Address."},
        {edSSHUserName, "Please input SSH Username."},
        {edSSHPassword, "Please input SSH Password."},
    };
    for (const auto& [field, message] : checks) {
        if (field->text().trimmed().isEmpty()) {
            FocusField(field);
            Prompter().Error(this, QLatin1String(message));
            return false;
        }
    }
    return true;
}

void TMysqlLogonForm::OptionToForm(const TDBLogonOption& base) {
    const auto& option = static_cast<const TMysqlDBLogonOption&>(base);
    edServer->setText(option.Server);
    bool ok = false;
    // A port text that is not a number, such as "", shows TMysqlDBLogonOption::DefaultPort
    // instead.
    const int port = option.Port.toInt(&ok);
    edPort->setValue(ok ? port : TMysqlDBLogonOption::DefaultPort);
    edUsername->setText(option.Username);
    edPassword->setText(option.Password);
    chkSavePassword->setChecked(option.SavePassword);
    cbbDatabase->setEditText(option.Database);
    chkUseUnicode->setChecked(option.IsUnicode());
    chkUseSSH->setChecked(option.UseSSH);
    edSSHHost->setText(option.SSHOption.SSHHost);
    seSSHPort->setValue(option.SSHOption.SSHPort);
    edSSHUserName->setText(option.SSHOption.SSHUserName);
    edSSHPassword->setText(option.SSHOption.SSHPassword);
    chkSSHSavePassword->setChecked(option.SSHOption.SSHSavePassword);
    // setChecked emits toggled only when the state changes, so the enabled state is refreshed
    // explicitly here.
    ChkUseSSHClick();
}

// Every text field, passwords included, is stored trimmed. The port is stored as its decimal text.
void TMysqlLogonForm::FormToOption(TDBLogonOption& base) {
    auto& option = static_cast<TMysqlDBLogonOption&>(base);
    option.Server = edServer->text().trimmed();
    option.Port = QString::number(edPort->value());
    option.Username = edUsername->text().trimmed();
    option.Password = edPassword->text().trimmed();
    option.SavePassword = chkSavePassword->isChecked();
    option.Database = cbbDatabase->currentText().trimmed();
    option.UseUnicode = TDBLogonOption::UnicodeText(chkUseUnicode->isChecked());
    option.UseSSH = chkUseSSH->isChecked();
    option.SSHOption.SSHHost = edSSHHost->text().trimmed();
    option.SSHOption.SSHPort = seSSHPort->value();
    option.SSHOption.SSHUserName = edSSHUserName->text().trimmed();
    option.SSHOption.SSHPassword = edSSHPassword->text().trimmed();
    option.SSHOption.SSHSavePassword = chkSSHSavePassword->isChecked();
}

// The base connect call, the connection and the option pointer are captured when the call is
// built, so the returned function can run without touching the form.
std::function<void()> TMysqlLogonForm::ConnectCall() const {
    // Without a database named, the first one that is not the server's own is used.
    return [open = TDBLogonForm::ConnectCall(), connection = Connection(),
            option = static_cast<TMysqlDBLogonOption*>(DBLogonOption())] {
        open();
        // Nothing is done after a failed connection or when a database was already given.
        if (!connection->Connected() || !connection->Database.isEmpty()) {
            return;
        }
        const QStringList databases = TDBObjectFactory::CreateDictionary(connection)->GetSchemas();
        QString chosen;
        // The first non-system schema wins; failing that, the first listed. For example,
        // [information_schema, mysql, shop] gives shop, and [information_schema, mysql] gives
        // information_schema. An empty list leaves the connection without a database.
        for (const QString& name : databases) {
            if (!SystemDatabases.contains(name, Qt::CaseInsensitive)) {
                chosen = name;
                break;
            }
        }
        if (chosen.isEmpty() && !databases.isEmpty()) {
            chosen = databases.first();
        }
        if (chosen.isEmpty()) {
            return;
        }
        connection->Database = chosen;
        // Backticks in the name are doubled so it stays one quoted identifier: a`b becomes USE
        // `a``b`.
        connection->ExecSQL(QStringLiteral("USE `") +
                            QString(chosen).replace(QLatin1Char('`'), QStringLiteral("``")) +
                            QLatin1Char('`'));
        // Written back to the option as well, so the chosen database is kept with the logon
        // settings and shown by AfterConnect.
        option->Database = chosen;
    };
}

void TMysqlLogonForm::AfterConnect() {
    cbbDatabase->setEditText(Connection()->Database);
}

// The list is read again only when none was read yet or the text differs from FListedFor, the text
// left selected after the last read.
void TMysqlLogonForm::CbbDatabaseDropDown() {
    const QString text = cbbDatabase->currentText();
    if (FListed && text == FListedFor) {
        return;
    }
    // Read on the background thread; the list opens once the names have arrived.
    auto databases = std::make_shared<QStringList>();
    const auto list = [databases](TUniConnection& connection) {
        *databases = TDBObjectFactory::CreateDictionary(&connection)->GetSchemas();
    };
    if (TestConnect(list, [this, databases, text](const QString& error) {
            ShowDatabases(*databases, text, error);
        })) {
        // Only when TestConnect accepts the request is the popup deferred; ShowDatabases opens it
        // once the names arrive.
        cbbDatabase->DeferPopup();
    }
}

void TMysqlLogonForm::ShowDatabases(const QStringList& databases, const QString& text, const QString& error) {
    // On error the old items and the cache stay as they were, so the next drop-down tries again.
    if (!error.isEmpty()) {
        Prompter().Error(this, error);
        return;
    }
    cbbDatabase->clear();
    cbbDatabase->addItems(databases);
    // The typed text is kept selected when the server lists it; otherwise the first name is
    // chosen. For example, text "x" with [a, b] selects a, and FListedFor becomes "a".
    const int index = databases.indexOf(text);
    if (index >= 0) {
        cbbDatabase->setCurrentIndex(index);
    } else if (!databases.isEmpty()) {
        cbbDatabase->setCurrentIndex(0);
    }
    FListedFor = cbbDatabase->currentText();
    FListed = true;
    // The popup opens only if the combo box is still on screen when the reply arrives.
    if (cbbDatabase->isVisible()) {
        cbbDatabase->showPopup();
    }
}
