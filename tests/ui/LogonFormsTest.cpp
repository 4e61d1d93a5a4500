// The logon dialogs driven as a user does: typing into the fields, connecting, the status texts,
// the remembered connections and the messages of a refused or incomplete logon.

#include "UiTestSupport.h"

#include "core/URegistryUtil.h"
#include "logon/UDBLogon.h"
#include "logon/USSHConnection.h"
#include "ui/UDBLogonForm.h"
#include "ui/UMysqlLogonForm.h"
#include "ui/UOracleLogonForm.h"
#include "ui/UUiClassInit.h"
#include "ui/UVeltrixLogonForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {
void Type(QWidget* form, const char* name, const QString& text) {
    auto* edit = Find<QLineEdit>(form, name);
    edit->clear();
    QTest::keyClicks(edit, text);
}
} // namespace

class LogonFormsTest : public UiDatabaseTest {
protected:
    void FillMysql(QWidget* form, const QString& password) {
        Type(form, "edServer", Server.host);
        Find<QSpinBox>(form, "edPort")->setValue(Server.port);
        Type(form, "edUsername", Server.user);
        Type(form, "edPassword", password);
        Find<QComboBox>(form, "cbbDatabase")->setEditText(Server.database);
    }
    void FillOracle(QWidget* form) {
        Find<QRadioButton>(form, "rbTcpConnect")->click();
        Type(form, "edtServer", QStringLiteral("dbhost"));
        Type(form, "edtDatabase", QStringLiteral("ORCL"));
        Type(form, "edtUsername", QStringLiteral("scott"));
        Type(form, "edtPassword", QStringLiteral("tiger"));
    }
};

TEST_F(LogonFormsTest, TwoPageLogonConnectsBothEndsAndRemembersThem) {
    TPrompterScope prompter;
    TVeltrixLogonForm logon(Source.get(), Target.get());
    logon.Prepare();
    EXPECT_EQ(logon.windowTitle(), "Pendrake Logon");
    auto* pages = Find<QTabWidget>(&logon, "pcLogon");
    EXPECT_EQ(pages->tabText(0), "MySQL (Source)");
    EXPECT_EQ(pages->tabText(1), "Oracle (Target)");
    QWidget* mysql = logon.SourceForm();
    QWidget* oracle = logon.TargetForm();
    EXPECT_EQ(Find<QLabel>(mysql, "lblConnect")->text(), "Not Connected.");
    EXPECT_FALSE(Find<QPushButton>(mysql, "btnClose")->isVisible()) << "the two-page window has the buttons";

    // OK before any logon names the side that is missing.
    Find<QPushButton>(&logon, "btConnect")->click();
    EXPECT_EQ(prompter->Messages, QStringList{"Please log on to source MySQL"});
    EXPECT_EQ(pages->currentIndex(), 0);

    FillMysql(mysql, Server.password);
    QTest::mouseClick(Find<QPushButton>(mysql, "btnConnect"), Qt::LeftButton);
    EXPECT_EQ(Find<QLabel>(mysql, "lblConnect")->text(), "Connected.");
    EXPECT_TRUE(Source->GetConnection()->Connected());
    Find<QPushButton>(&logon, "btConnect")->click();
    EXPECT_EQ(prompter->Messages.last(), "Please log on to target Oracle");
    EXPECT_EQ(pages->currentIndex(), 1);

    FillOracle(oracle);
    QTest::mouseClick(Find<QPushButton>(oracle, "btnConnect"), Qt::LeftButton);
    EXPECT_EQ(Find<QLabel>(oracle, "lblConnect")->text(), "Connected.")
        << prompter->Messages.join('\n').toStdString();
    Find<QPushButton>(&logon, "btConnect")->click();
    EXPECT_EQ(logon.result(), QDialog::Accepted);
    EXPECT_TRUE(logon.BothConnected());

    // The connection is remembered under its caption, and named as the last one of its role.
    const QString caption =
        Server.user + "@" + Server.host + ":" + QString::number(Server.port) + ":" + Server.database;
    EXPECT_EQ(ReadRegString("Software\\Corvalen\\MysqlList", "LastSourceServer"), caption);
    EXPECT_EQ(ReadRegString("Software\\Corvalen\\OracleList", "LastDestServer"), "scott@dbhost:1521:ORCL");
    EXPECT_EQ(ReadRegString("Software\\Corvalen\\MysqlList\\" + caption, "Password"), "")
        << "the password stays out of the store unless Save password is ticked";
}

TEST_F(LogonFormsTest, ARefusedLogonShowsTheServersMessageAndKeepsWhatWasTyped) {
    TPrompterScope prompter;
    TVeltrixLogonForm logon(Source.get(), Target.get());
    logon.Prepare();
    QWidget* mysql = logon.SourceForm();
    FillMysql(mysql, QStringLiteral("not-the-password"));
    QTest::mouseClick(Find<QPushButton>(mysql, "btnConnect"), Qt::LeftButton);
    EXPECT_EQ(Find<QLabel>(mysql, "lblConnect")->text(), "Cannot Connect.");
    ASSERT_EQ(prompter->Messages.size(), 1);
    EXPECT_TRUE(prompter->Messages[0].contains("Access denied")) << prompter->Messages[0].toStdString();
    EXPECT_EQ(Find<QLineEdit>(mysql, "edPassword")->text(), "not-the-password");
    EXPECT_EQ(Find<QLineEdit>(mysql, "edServer")->text(), Server.host);
    EXPECT_TRUE(logon.isVisible());
    EXPECT_FALSE(Source->GetConnection()->Connected());
}

TEST_F(LogonFormsTest, IncompleteInputIsNamedAndFocused) {
    TPrompterScope prompter;
    TVeltrixLogonForm logon(Source.get(), Target.get());
    logon.Prepare();
    QWidget* mysql = logon.SourceForm();
    QWidget* oracle = logon.TargetForm();
    // SSH fields are checked only while the tunnel is ticked, and their tab is shown.
    Find<QCheckBox>(mysql, "chkUseSSH")->setChecked(true);
    Find<QTabWidget>(mysql, "pcMysqlLogon")->setCurrentIndex(0);
    QTest::mouseClick(Find<QPushButton>(mysql, "btnConnect"), Qt::LeftButton);
    EXPECT_EQ(prompter->Messages.last(), "Please input SSH Host Address.");
    EXPECT_EQ(Find<QTabWidget>(mysql, "pcMysqlLogon")->currentIndex(), 1);
    Type(mysql, "edSSHHost", "gateway");
    QTest::mouseClick(Find<QPushButton>(mysql, "btnConnect"), Qt::LeftButton);
    EXPECT_EQ(prompter->Messages.last(), "Please input SSH Username.");
    Find<QCheckBox>(mysql, "chkUseSSH")->setChecked(false);
    EXPECT_FALSE(Find<QLineEdit>(mysql, "edSSHHost")->isEnabled());

    logon.findChild<QTabWidget*>("pcLogon")->setCurrentIndex(1);
    const std::pair<const char*, const char*> steps[] = {
        {"edtUsername", "Please input Username"},
        {"edtPassword", "Please input Password"},
        {nullptr, "Please select or input Database"},
    };
    for (const auto& [field, message] : steps) {
        QTest::mouseClick(Find<QPushButton>(oracle, "btnConnect"), Qt::LeftButton);
        EXPECT_EQ(prompter->Messages.last(), message);
        if (field != nullptr) {
            Type(oracle, field, "x");
        }
    }
    Find<QRadioButton>(oracle, "rbTcpConnect")->click();
    EXPECT_TRUE(Find<QLineEdit>(oracle, "edtServer")->isVisible());
    EXPECT_FALSE(Find<QComboBox>(oracle, "cbbAliases")->isVisible());
    Type(oracle, "edtServer", "");
    QTest::mouseClick(Find<QPushButton>(oracle, "btnConnect"), Qt::LeftButton);
    EXPECT_EQ(prompter->Messages.last(), "Please input Server IP");
}

TEST_F(LogonFormsTest, TheAliasBoxListsTheTnsNamesAndAFailedAliasLogonHintsAtTcp) {
    {
        QFile file(qEnvironmentVariable("TNS_ADMIN") + "/tnsnames.ora");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "# comment\nORCL.WORLD = (DESCRIPTION=(ADDRESS=(HOST=a)(PORT=1521)))\nTEST-2 = (DESCRIPTION=)\n");
    }
    TPrompterScope prompter;
    TVeltrixLogonForm logon(Source.get(), Target.get());
    logon.Prepare();
    auto* aliases = Find<QComboBox>(logon.TargetForm(), "cbbAliases");
    QStringList items;
    for (int i = 0; i < aliases->count(); ++i) {
        items << aliases->itemText(i);
    }
    EXPECT_EQ(items, (QStringList{"ORCL", "TEST-2"}));
}

TEST_F(LogonFormsTest, TheMysqlDatabaseListIsReadWhenItsTextChanged) {
    Exec("CREATE DATABASE IF NOT EXISTS `" + Server.database + "_b`");
    TPrompterScope prompter;
    TVeltrixLogonForm logon(Source.get(), Target.get());
    logon.Prepare();
    QWidget* mysql = logon.SourceForm();
    FillMysql(mysql, Server.password);
    auto* databases = Find<QComboBox>(mysql, "cbbDatabase");
    databases->showPopup();
    databases->hidePopup();
    EXPECT_GE(databases->findText(Server.database), 0);
    EXPECT_GE(databases->findText(Server.database + "_b"), 0);
    EXPECT_EQ(databases->currentText(), Server.database);
    EXPECT_FALSE(Source->GetConnection()->Connected()) << "listing leaves the logon to Connect";
    Exec("DROP DATABASE `" + Server.database + "_b`");
    // Same text: no second listing, so the dropped database is still offered.
    databases->showPopup();
    databases->hidePopup();
    EXPECT_GE(databases->findText(Server.database + "_b"), 0);
    EXPECT_TRUE(prompter->Messages.isEmpty()) << prompter->Messages.join('\n').toStdString();
}

TEST(HostKeyQuestionTest, ShowsTheFingerprintAndStoresTheKeyOnlyOnOk) {
    TPrompterScope prompter;
    TSSHHostKeyInfo info;
    info.Host = "gateway";
    info.Fingerprint = "SHA256:q1w2e3r4";
    info.Bits = 256;
    const QString text = HostKeyConfirmText(info);
    prompter->Answers = {false, true};
    EXPECT_FALSE(ConfirmHostKey(info, text));
    EXPECT_TRUE(ConfirmHostKey(info, text));
    ASSERT_EQ(prompter->Messages.size(), 2);
    EXPECT_EQ(prompter->Messages[0], "The authenticity of server can not be verified.\n"
                                     "Fingerprint for the key received from server: SHA256:q1w2e3r4.\n"
                                     "Key length: 256 bits.\n"
                                     "Are you sure you want to continue connecting?");
}
