#pragma once
// Logon dialog of a MySQL/MariaDB server: server, port, user, password and database on the "MySQL"
// tab, the SSH tunnel on the "SSH" tab; the database list is read from the server on demand.

#include "ui/UDBLogonForm.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class TDropDownComboBox;

class TMysqlLogonForm : public TDBLogonForm {
    Q_OBJECT
    PD_CLASS(TMysqlLogonForm)
public:
    explicit TMysqlLogonForm(TComponent* owner = nullptr);

protected:
    bool ValidateInput() override;
    void OptionToForm(const TDBLogonOption& option) override;
    void FormToOption(TDBLogonOption& option) override;
    void ShowDefaults() override;
    std::function<void()> ConnectCall() const override;
    void AfterConnect() override;

private:
    QWidget* BuildMysqlTab();
    QWidget* BuildSshTab();
    void ChkUseSSHClick();
    void CbbDatabaseDropDown();
    void ShowDatabases(const QStringList& databases, const QString& text, const QString& error);

    QTabWidget* FTabs;
    QLineEdit* edServer;
    QSpinBox* edPort;
    QLineEdit* edUsername;
    QLineEdit* edPassword;
    QCheckBox* chkSavePassword;
    TDropDownComboBox* cbbDatabase;
    QCheckBox* chkUseUnicode;
    QCheckBox* chkUseSSH;
    QLineEdit* edSSHHost;
    QSpinBox* seSSHPort;
    QLineEdit* edSSHUserName;
    QLineEdit* edSSHPassword;
    QCheckBox* chkSSHSavePassword;
    QString FListedFor;
    bool FListed = false;
};
