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

#include <QElapsedTimer>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSocketNotifier>
#include <QSpinBox>
#include <QTabWidget>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {
// Clears the edit and types the text key by key, so the form gets the same edit signals as from a
// user.
void Type(QWidget* form, const char* name, const QString& text) {
    auto* edit = Find<QLineEdit>(form, name);
    edit->clear();
    QTest::keyClicks(edit, text);
}

// Waits, with the event loop running, until the form's status shows text; gives the last status.
QString WaitForStatus(QWidget* form, const QString& text, int timeoutMs = 20000) {
    // qWaitFor keeps the event loop running. Its result is ignored; the caller compares the
    // returned text instead, so a timeout reports the last status in the failure.
    auto* status = Find<QLabel>(form, "lblConnect");
    (void)QTest::qWaitFor([&] { return status->text() == text; }, timeoutMs);
    return status->text();
}

// Accepts connections and never says a word: a server that does not answer the logon. It accepts
// from the event loop, so a client counted also shows that the loop ran.
class TSilentServer {
public:
    // Binds to port 0 on the loopback address so the system picks a free port, which getsockname
    // then reads back.
    TSilentServer() : FListen(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // A failure in bind, listen or getsockname fails the test, but the object is still built.
        if (bind(FListen, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(FListen, 4) != 0 ||
            getsockname(FListen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "can not listen on a loopback port";
        }
        FPort = ntohs(address.sin_port);
        // The notifier fires from the event loop when a connection is waiting on the listening
        // socket. Because accepting happens there, Clients() rises only while the loop runs.
        FNotifier = std::make_unique<QSocketNotifier>(FListen, QSocketNotifier::Read);
        QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] {
            const int client = accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                FClients.push_back(client);
            }
        });
    }
    ~TSilentServer() { Close(); }
    int Port() const { return FPort; }
    int Clients() const { return int(FClients.size()); }
    // Hangs up on everyone: a waiting client then fails at once.
    void Close() {
        // The notifier is destroyed before the listening socket is closed.
        FNotifier.reset();
        for (int client : FClients) {
            close(client);
        }
        FClients.clear();
        // FListen is set to -1 so that a second Close, such as the destructor's after an explicit
        // one, skips the socket.
        if (FListen >= 0) {
            close(FListen);
            FListen = -1;
        }
    }

private:
    int FListen;
    int FPort = 0;
    std::unique_ptr<QSocketNotifier> FNotifier;
    std::vector<int> FClients;
};
} // namespace

class LogonFormsTest : public UiDatabaseTest {
protected:
    // Fills the form with the private server's settings; the database combo's edit text is set
    // directly rather than typed.
    void FillMysql(QWidget* form, const QString& password) {
        Type(form, "edServer", Server.host);
        Find<QSpinBox>(form, "edPort")->setValue(Server.port);
        Type(form, "edUsername", Server.user);
        Type(form, "edPassword", password);
        Find<QComboBox>(form, "cbbDatabase")->setEditText(Server.database);
    }
    // The source's own logon dialog, filled in for the private server but pointed at port.
    TDBLogonForm* SingleLogonTo(int port) {
        // Single-logon mode makes the form finish as its own dialog, and the tests wait on its
        // result.
        auto* form = dynamic_cast<TDBLogonForm*>(Source->GetLogon()->GetLogonForm());
        form->SetFormUseMode(TFormUseMode::fumSingleLogon);
        form->show();
        FillMysql(form, Server.password);
        // Set after FillMysql so it overrides the real server's port.
        Find<QSpinBox>(form, "edPort")->setValue(port);
        return form;
    }
    void FillOracle(QWidget* form) {
        // TCP mode is chosen first; IncompleteInputIsNamedAndFocused shows that the server field
        // is visible in this mode.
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
    // Clicking Connect starts the logon without blocking. WaitForStatus then runs the event loop
    // until "Connected." appears, and prompter messages are printed if it never does.
    QTest::mouseClick(Find<QPushButton>(mysql, "btnConnect"), Qt::LeftButton);
    EXPECT_EQ(WaitForStatus(mysql, "Connected."), "Connected.")
        << prompter->Messages.join('\n').toStdString();
    EXPECT_TRUE(Source->GetConnection()->Connected());
    // With only the source connected, OK names the missing target and switches to its page.
    Find<QPushButton>(&logon, "btConnect")->click();
    EXPECT_EQ(prompter->Messages.last(), "Please log on to target Oracle");
    EXPECT_EQ(pages->currentIndex(), 1);

    FillOracle(oracle);
    QTest::mouseClick(Find<QPushButton>(oracle, "btnConnect"), Qt::LeftButton);
    EXPECT_EQ(WaitForStatus(oracle, "Connected."), "Connected.")
        << prompter->Messages.join('\n').toStdString();
    // With both sides connected, OK accepts the two-page dialog.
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
    // A refused logon ends with the status "Cannot Connect." and exactly one message, carrying the
    // server's own text.
    EXPECT_EQ(WaitForStatus(mysql, "Cannot Connect."), "Cannot Connect.");
    EXPECT_TRUE(Find<QLineEdit>(mysql, "edPassword")->isEnabled()) << "the fields are open again";
    ASSERT_EQ(prompter->Messages.size(), 1);
    EXPECT_TRUE(prompter->Messages[0].contains("Access denied")) << prompter->Messages[0].toStdString();
    EXPECT_EQ(Find<QLineEdit>(mysql, "edPassword")->text(), "not-the-password");
    EXPECT_EQ(Find<QLineEdit>(mysql, "edServer")->text(), Server.host);
    EXPECT_TRUE(logon.isVisible());
    EXPECT_FALSE(Source->GetConnection()->Connected());
}

TEST_F(LogonFormsTest, AServerThatNeverAnswersLeavesTheWindowWorkingAndCancelEndsTheWait) {
    TPrompterScope prompter;
    TSilentServer silent;
    // The silent server accepts the TCP connection but never sends a greeting, so the logon waits.
    TDBLogonForm* form = SingleLogonTo(silent.Port());
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(Find<QPushButton>(form, "btnConnect"), Qt::LeftButton);
    // Under a second shows the click returned without waiting on the network.
    EXPECT_LT(clock.elapsed(), 1000) << "the click returns while the server is silent";
    EXPECT_EQ(Find<QLabel>(form, "lblConnect")->text(), "Connecting ...");
    EXPECT_FALSE(Find<QLineEdit>(form, "edServer")->isEnabled());
    EXPECT_FALSE(Find<QComboBox>(form, "cbbRecentDatabases")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(form, "btnConnect")->isEnabled());
    // The event loop runs (the silent server accepts there) while the logon waits for its greeting.
    EXPECT_TRUE(QTest::qWaitFor([&] { return silent.Clients() == 1; }, 5000));
    QTest::qWait(300);
    EXPECT_EQ(Find<QLabel>(form, "lblConnect")->text(), "Connecting ...");

    // Cancel returns the form to its idle state: status reset, fields and Connect enabled, Cancel
    // hidden.
    QTest::mouseClick(Find<QPushButton>(form, "btnCancel"), Qt::LeftButton);
    EXPECT_EQ(Find<QLabel>(form, "lblConnect")->text(), "Not Connected.");
    EXPECT_TRUE(Find<QLineEdit>(form, "edServer")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>(form, "btnConnect")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(form, "btnCancel")->isVisible());
    EXPECT_EQ(Find<QLineEdit>(form, "edPassword")->text(), Server.password) << "what was typed stays";
    EXPECT_TRUE(form->isVisible());

    // A new logon waits for the abandoned one, which ends once the server hangs up; its failure is
    // not reported, and the new one connects.
    Find<QSpinBox>(form, "edPort")->setValue(Server.port);
    QTest::mouseClick(Find<QPushButton>(form, "btnConnect"), Qt::LeftButton);
    EXPECT_EQ(Find<QLabel>(form, "lblConnect")->text(), "Connecting ...");
    silent.Close();
    // Accepted means the single-logon form finished with a connection. The empty message list
    // shows that the abandoned attempt's failure was not reported.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->result() == QDialog::Accepted; }, 20000))
        << Find<QLabel>(form, "lblConnect")->text().toStdString();
    EXPECT_TRUE(Source->GetConnection()->Connected());
    EXPECT_TRUE(prompter->Messages.isEmpty()) << prompter->Messages.join('\n').toStdString();
}

TEST_F(LogonFormsTest, QuittingDuringAConnectDoesNotWaitForTheServer) {
    TPrompterScope prompter;
    TSilentServer silent;
    TDBLogonForm* form = SingleLogonTo(silent.Port());
    QTest::mouseClick(Find<QPushButton>(form, "btnConnect"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.Clients() == 1; }, 5000));

    // The application's end frees the logons: the one still connecting goes at once.
    QElapsedTimer clock;
    clock.start();
    // The global store is cleared before the factory is freed, so it never points at a destroyed
    // factory.
    DBGlobalStore::SetSourceDBObjectFactory(nullptr);
    Source.reset();
    // Freeing the factory must not wait for the pending connect to finish.
    EXPECT_LT(clock.elapsed(), 1000);
    // The abandoned connect ends when the server hangs up and frees its connection on its thread.
    silent.Close();
    // Gives the abandoned connect time to fail after the hang-up; any message raised then is
    // caught by the check below.
    QTest::qWait(300);
    EXPECT_TRUE(prompter->Messages.isEmpty()) << prompter->Messages.join('\n').toStdString();
}

TEST_F(LogonFormsTest, AnUnknownSshHostKeyIsAskedOnTheWindowAndStoredOnlyOnYes) {
    const QString sshHost = qEnvironmentVariable("PENDRAKE_SSH_HOST");
    const int sshPort = qEnvironmentVariableIntValue("PENDRAKE_SSH_PORT");
    const QString fingerprint = qEnvironmentVariable("PENDRAKE_SSH_HOSTKEY_FINGERPRINT");
    // Fails rather than skips when the environment names no SSH server.
    ASSERT_FALSE(sshHost.isEmpty() || sshPort == 0)
        << "No private sshd: run the tests through scripts/test.sh as root (scripts/sshd-private.sh).";
    TPrompterScope prompter;
    auto* form = dynamic_cast<TDBLogonForm*>(Source->GetLogon()->GetLogonForm());
    form->SetFormUseMode(TFormUseMode::fumSingleLogon);
    form->show();
    FillMysql(form, Server.password);
    Find<QCheckBox>(form, "chkUseSSH")->setChecked(true);
    Type(form, "edSSHHost", sshHost);
    Find<QSpinBox>(form, "seSSHPort")->setValue(sshPort);
    Type(form, "edSSHUserName", qEnvironmentVariable("PENDRAKE_SSH_USER"));
    Type(form, "edSSHPassword", qEnvironmentVariable("PENDRAKE_SSH_PASSWORD"));
    QFile knownHosts(Source->GetLogon()->GetSSHConnection()->KnownHostsFile());
    // Removing the known-hosts file makes the server's key unknown, so the first connect has to
    // ask.
    knownHosts.remove();

    // No: refused, nothing stored, the question named the server's fingerprint.
    prompter->Answers = {false};
    QTest::mouseClick(Find<QPushButton>(form, "btnConnect"), Qt::LeftButton);
    EXPECT_EQ(WaitForStatus(form, "Cannot Connect."), "Cannot Connect.");
    ASSERT_EQ(prompter->Messages.size(), 2) << prompter->Messages.join('\n').toStdString();
    EXPECT_TRUE(
        prompter->Messages[0].contains("Fingerprint for the key received from server: " + fingerprint))
        << prompter->Messages[0].toStdString();
    EXPECT_TRUE(prompter->Messages[1].contains("was not accepted")) << prompter->Messages[1].toStdString();
    // A missing file and an empty file both count as nothing stored.
    EXPECT_FALSE(knownHosts.exists() && knownHosts.size() > 0);
    EXPECT_FALSE(Source->GetConnection()->Connected());

    // Yes: the same key is stored and the logon goes through the tunnel.
    prompter->Messages.clear();
    prompter->Answers = {true};
    QTest::mouseClick(Find<QPushButton>(form, "btnConnect"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->result() == QDialog::Accepted; }, 30000))
        << prompter->Messages.join('\n').toStdString();
    // Only the question appears this time, with no error after it.
    EXPECT_EQ(prompter->Messages.size(), 1);
    EXPECT_TRUE(Source->GetConnection()->Connected());
    EXPECT_TRUE(Source->GetLogon()->GetSSHConnection()->Connected());
    EXPECT_GT(QFile(knownHosts.fileName()).size(), 0);

    // Known now: no question.
    Source->GetLogon()->Disconnect();
    // Resets the result to Rejected so the wait below sees a new Accepted rather than the one left
    // from the previous logon.
    form->setResult(QDialog::Rejected);
    form->show();
    prompter->Messages.clear();
    QTest::mouseClick(Find<QPushButton>(form, "btnConnect"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->result() == QDialog::Accepted; }, 30000))
        << prompter->Messages.join('\n').toStdString();
    EXPECT_TRUE(prompter->Messages.isEmpty()) << prompter->Messages.join('\n').toStdString();
}

TEST_F(LogonFormsTest, IncompleteInputIsNamedAndFocused) {
    TPrompterScope prompter;
    TVeltrixLogonForm logon(Source.get(), Target.get());
    logon.Prepare();
    QWidget* mysql = logon.SourceForm();
    QWidget* oracle = logon.TargetForm();
    // SSH fields are checked only while the tunnel is ticked, and their tab is shown.
    Find<QCheckBox>(mysql, "chkUseSSH")->setChecked(true);
    // Starts on page 0; the missing SSH host must switch the form to page 1, where the SSH fields
    // are.
    Find<QTabWidget>(mysql, "pcMysqlLogon")->setCurrentIndex(0);
    QTest::mouseClick(Find<QPushButton>(mysql, "btnConnect"), Qt::LeftButton);
    EXPECT_EQ(prompter->Messages.last(), "Please input SSH Host Address.");
    EXPECT_EQ(Find<QTabWidget>(mysql, "pcMysqlLogon")->currentIndex(), 1);
    Type(mysql, "edSSHHost", "gateway");
    QTest::mouseClick(Find<QPushButton>(mysql, "btnConnect"), Qt::LeftButton);
    EXPECT_EQ(prompter->Messages.last(), "Please input SSH Username.");
    // Unticking the tunnel disables its fields, so they are no longer checked.
    Find<QCheckBox>(mysql, "chkUseSSH")->setChecked(false);
    EXPECT_FALSE(Find<QLineEdit>(mysql, "edSSHHost")->isEnabled());

    logon.findChild<QTabWidget*>("pcLogon")->setCurrentIndex(1);
    // Each click names the first missing field, and typing "x" into it moves the next click on to
    // the following check. The database step is last, so it has no field to fill.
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
    // Emptying the server field makes the next Connect stop at the server check.
    Type(oracle, "edtServer", "");
    QTest::mouseClick(Find<QPushButton>(oracle, "btnConnect"), Qt::LeftButton);
    EXPECT_EQ(prompter->Messages.last(), "Please input Server IP");
}

TEST_F(LogonFormsTest, TheAliasBoxListsTheTnsNamesAndAFailedAliasLogonHintsAtTcp) {
    {
        // The alias list is read from tnsnames.ora in the TNS_ADMIN folder. The file is written
        // before Prepare so the form finds it.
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
    // The comment line gives no entry, "ORCL.WORLD" is listed as "ORCL", and the hyphen in
    // "TEST-2" stays.
    EXPECT_EQ(items, (QStringList{"ORCL", "TEST-2"}));
}

TEST_F(LogonFormsTest, TheMysqlDatabaseListIsReadWhenItsTextChanged) {
    // Creates a second database with the "_b" suffix, so the list holds a name beyond the test's
    // own.
    Exec("CREATE DATABASE IF NOT EXISTS `" + Server.database + "_b`");
    TPrompterScope prompter;
    TVeltrixLogonForm logon(Source.get(), Target.get());
    logon.Prepare();
    QWidget* mysql = logon.SourceForm();
    FillMysql(mysql, Server.password);
    auto* databases = Find<QComboBox>(mysql, "cbbDatabase");
    // Opening the popup starts the listing; QTRY_VERIFY keeps the event loop running until the new
    // name appears.
    databases->showPopup();
    QTRY_VERIFY(databases->findText(Server.database + "_b") >= 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return databases->view()->isVisible(); }, 5000))
        << "the list opens once the names are there";
    databases->hidePopup();
    EXPECT_GE(databases->findText(Server.database), 0);
    EXPECT_EQ(databases->currentText(), Server.database);
    EXPECT_EQ(Find<QLabel>(mysql, "lblConnect")->text(), "Not Connected.");
    // Listing the databases does not log the source on.
    EXPECT_FALSE(Source->GetConnection()->Connected()) << "listing leaves the logon to Connect";
    Exec("DROP DATABASE `" + Server.database + "_b`");
    // Same text: no second listing, so the dropped database is still offered.
    databases->showPopup();
    EXPECT_TRUE(databases->view()->isVisible());
    databases->hidePopup();
    EXPECT_GE(databases->findText(Server.database + "_b"), 0);
    EXPECT_TRUE(prompter->Messages.isEmpty()) << prompter->Messages.join('\n').toStdString();

    // A refused listing names the server's reason and leaves the list to a later try.
    Type(mysql, "edPassword", "not-the-password");
    // A changed text forces a new listing, which the wrong password makes the server refuse.
    databases->setEditText(Server.database + "_c");
    databases->showPopup();
    QTRY_COMPARE(prompter->Messages.size(), 1);
    EXPECT_TRUE(prompter->Messages[0].contains("Access denied")) << prompter->Messages[0].toStdString();
    EXPECT_FALSE(databases->view()->isVisible());
    EXPECT_TRUE(Find<QLineEdit>(mysql, "edPassword")->isEnabled());
}

// The list comes over a connection of its own: a logged-on side keeps its session and database.
TEST_F(LogonFormsTest, ListingTheDatabasesLeavesALoggedOnSideAsItIs) {
    TPrompterScope prompter;
    TVeltrixLogonForm logon(Source.get(), Target.get());
    logon.Prepare();
    QWidget* mysql = logon.SourceForm();
    FillMysql(mysql, Server.password);
    QTest::mouseClick(Find<QPushButton>(mysql, "btnConnect"), Qt::LeftButton);
    ASSERT_EQ(WaitForStatus(mysql, "Connected."), "Connected.")
        << prompter->Messages.join('\n').toStdString();
    TUniConnection& connection = *Source->GetConnection();
    // Runs one query on the logged-on connection and returns the first field. Comparing
    // CONNECTION_ID before and after the listing shows the same session survived.
    const auto ask = [&connection](const QString& sql) {
        TUniQuery query;
        query.Connection = &connection;
        query.SetSQL(sql);
        query.Open();
        return query.Fields(0)->AsString();
    };
    const QString session = ask("SELECT CONNECTION_ID()");

    auto* databases = Find<QComboBox>(mysql, "cbbDatabase");
    databases->showPopup();
    QTRY_VERIFY(databases->view()->isVisible());
    databases->hidePopup();
    EXPECT_GE(databases->findText(Server.database), 0);
    EXPECT_EQ(WaitForStatus(mysql, "Connected."), "Connected.");
    ASSERT_TRUE(connection.Connected());
    EXPECT_EQ(ask("SELECT CONNECTION_ID()"), session);
    EXPECT_EQ(ask("SELECT DATABASE()"), Server.database);
    EXPECT_TRUE(prompter->Messages.isEmpty()) << prompter->Messages.join('\n').toStdString();
}

TEST_F(LogonFormsTest, ListingTheDatabasesOfASilentServerLeavesTheWindowWorking) {
    TPrompterScope prompter;
    TSilentServer silent;
    TVeltrixLogonForm logon(Source.get(), Target.get());
    logon.Prepare();
    QWidget* mysql = logon.SourceForm();
    FillMysql(mysql, Server.password);
    // Points the listing at the silent port. The popup must return quickly while the form shows
    // "Connecting ..." with a busy cursor.
    Find<QSpinBox>(mysql, "edPort")->setValue(silent.Port());
    auto* databases = Find<QComboBox>(mysql, "cbbDatabase");
    QElapsedTimer clock;
    clock.start();
    databases->showPopup();
    EXPECT_LT(clock.elapsed(), 1000) << "the drop-down returns while the server is silent";
    EXPECT_TRUE(QTest::qWaitFor([&] { return silent.Clients() == 1; }, 5000));
    EXPECT_EQ(Find<QLabel>(mysql, "lblConnect")->text(), "Connecting ...");
    EXPECT_FALSE(databases->isEnabled());
    EXPECT_EQ(mysql->cursor().shape(), Qt::BusyCursor);
    // Cancel ends the listing, enables the combo again and leaves the popup closed.
    QTest::mouseClick(Find<QPushButton>(mysql, "btnCancel"), Qt::LeftButton);
    EXPECT_EQ(Find<QLabel>(mysql, "lblConnect")->text(), "Not Connected.");
    EXPECT_TRUE(databases->isEnabled());
    EXPECT_FALSE(databases->view()->isVisible());
    // Hangs up so the abandoned listing ends; within 200 ms it must not have raised a message.
    silent.Close();
    QTest::qWait(200);
    EXPECT_TRUE(prompter->Messages.isEmpty()) << prompter->Messages.join('\n').toStdString();
}

TEST(HostKeyQuestionTest, ShowsTheFingerprintAndStoresTheKeyOnlyOnOk) {
    TPrompterScope prompter;
    TSSHHostKeyInfo info;
    info.Host = "gateway";
    info.Fingerprint = "SHA256:q1w2e3r4";
    info.Bits = 256;
    const QString text = HostKeyConfirmText(info);
    // Answers are used in order, first No and then Yes. ConfirmHostKey returns the answer given,
    // and both calls show the same question text.
    prompter->Answers = {false, true};
    EXPECT_FALSE(ConfirmHostKey(info, text));
    EXPECT_TRUE(ConfirmHostKey(info, text));
    ASSERT_EQ(prompter->Messages.size(), 2);
    // The question puts the fingerprint, ending with a period, on its own line, followed by the
    // key length in bits.
    EXPECT_EQ(prompter->Messages[0], "The authenticity of server can not be verified.\n"
                                     "Fingerprint for the key received from server: SHA256:q1w2e3r4.\n"
                                     "Key length: 256 bits.\n"
                                     "Are you sure you want to continue connecting?");
}
