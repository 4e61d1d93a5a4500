#pragma once
// Logon dialog of an Oracle server: by TNS alias through the installed client ("OCI Connect") or by
// host, port and SID/service ("TCP/IP Connect"), with the connect-as mode.

#include "ui/UDBLogonForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

class TOracleLogonForm : public TDBLogonForm {
    Q_OBJECT
    PD_CLASS(TOracleLogonForm)
public:
    explicit TOracleLogonForm(TComponent* owner = nullptr);

    bool IsTcpIp() const;

protected:
    void InitControls() override;
    bool ValidateInput() override;
    QString GetConnectHint() const override;
    void OptionToForm(const TDBLogonOption& option) override;
    void FormToOption(TDBLogonOption& option) override;
    void ShowDefaults() override;

private:
    void RgProtocolClick();
    void FillAliases();

    QGroupBox* rgProtocol;
    QRadioButton* FOci;
    QRadioButton* FTcp;
    QLabel* FServerLabel;
    QLineEdit* edtServer;
    QLabel* FPortLabel;
    QSpinBox* edtPort;
    QLabel* FDatabaseLabel;
    QLineEdit* edtDatabase;
    QLabel* FAliasLabel;
    QComboBox* cbbAliases;
    QLineEdit* edtUsername;
    QLineEdit* edtPassword;
    QCheckBox* chkSavePassword;
    QComboBox* cbbConnectAs;
    QCheckBox* chkUseUnicode;
};
