/*
 * Wires the window front end into the engine at start-up. RegisterUiClasses registers the two
 * logon forms under their composed names. InstallFrontEnd routes error reports, logon messages and
 * SSH host-key questions to Prompter boxes on the active window. It also installs the create-table
 * dialog and makes the GUI runner start the main form.
 */
#include "ui/UUiClassInit.h"

#include "app/UVeltrix.h"
#include "core/UErrorReport.h"
#include "core/URttiUtil.h"
#include "logon/UDBLogonDialog.h"
#include "logon/USSHConnection.h"
#include "ui/UCreateTableDlg.h"
#include "ui/UMainForm.h"
#include "ui/UMysqlLogonForm.h"
#include "ui/UOracleLogonForm.h"
#include "ui/UPrompter.h"

#include <QApplication>

void RegisterUiClasses() {
    TRttiUtil::Register<TMysqlLogonForm>(QStringLiteral("UMysqlLogonForm.TMysqlLogonForm"));
    TRttiUtil::Register<TOracleLogonForm>(QStringLiteral("UOracleLogonForm.TOracleLogonForm"));
}

bool ConfirmHostKey(const TSSHHostKeyInfo&, const QString& text) {
    // Windows line ends become single newlines before the text is shown.
    return Prompter().Confirm(QApplication::activeWindow(),
                              QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void InstallFrontEnd() {
    SetErrorReportHandler([](const QString& message, const QString& details) {
        // Details, when present, follow the message after a blank line.
        Prompter().Error(QApplication::activeWindow(),
                         details.isEmpty() ? message : message + QStringLiteral("\n\n") + details);
    });
    SetLogonMessageHandler(
        [](const QString& message) { Prompter().Error(QApplication::activeWindow(), message); });
    // The default host-key question shows the text as given, without the line-end folding
    // ConfirmHostKey does.
    TSSHConnection::SetDefaultHostKeyConfirm([](const TSSHHostKeyInfo&, const QString& text) {
        return Prompter().Confirm(QApplication::activeWindow(), text);
    });
    InstallCreateTableDialog();
    TVeltrix::SetGUIRunner([](TVeltrix&) { RunMainForm(); });
}
