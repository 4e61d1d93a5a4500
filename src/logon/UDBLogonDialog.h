#pragma once
// What the engine needs of a logon dialog. The front end's dialogs implement it and register
// themselves under the composed "LogonForm" names; the engine never includes a window header, so
// logons from INI sections and parameters work without a display.

#include "core/UObject.h"

#include <functional>

class TDBLogonOption;
class TSSHConnection;
class TUniConnection;

class TDBLogonDialog : public TComponent {
    PD_CLASS(TDBLogonDialog)
public:
    using TComponent::TComponent;
    // Borrowed from the logon that owns the dialog.
    virtual void SetConnection(TUniConnection* connection) = 0;
    virtual void SetSSHConnection(TSSHConnection* tunnel) = 0;
    virtual void SetDBLogonOption(TDBLogonOption* option) = 0;
    // While a connect the dialog started still runs on a thread of its own: keeps release, which runs
    // on that thread once the connect has ended and frees what it uses, and returns true; the dialog
    // and its logon may then go at once. False when nothing runs.
    virtual bool HandOver(std::function<void()> release) {
        (void)release;
        return false;
    }
};

// Where logon errors meant for a message box go. The front end installs a message box; without one
// the message is logged at error level.
using TLogonMessageHandler = std::function<void(const QString& message)>;
void SetLogonMessageHandler(TLogonMessageHandler handler);
void ShowLogonMessage(const QString& message);
