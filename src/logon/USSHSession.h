#pragma once
// Opening an authenticated libssh session for the tunnel: connect, host-key check against the
// per-user known_hosts file, password authentication. Internal to the tunnel units.

#include "logon/USSHConnection.h"

#include <libssh/libssh.h>
#include <memory>

struct TSSHSessionFree {
    void operator()(ssh_session session) const;
};
using TSSHSessionPtr = std::unique_ptr<ssh_session_struct, TSSHSessionFree>;

struct TSSHLogon {
    QString Host;
    int Port = 22;
    QString User;
    QString Password;
    QString KnownHostsFile;
    TSSHHostKeyConfirm Confirm; // may be empty: unknown keys are then refused
};

// "host:port" as messages name the server.
QString SSHServerName(const QString& host, int port);

// Raises Exception naming the server and the reason when any step fails.
TSSHSessionPtr OpenSSHSession(const TSSHLogon& logon);
