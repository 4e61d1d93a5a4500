/*
 * Runs an SSH tunnel for a database logon. StartConnect may begin the SSH logon on a thread, and
 * LogonKey records the settings it used. Connect takes that result when the settings still match,
 * or logs on itself, then listens on a local port and starts the forwarder. Disconnect destroys
 * the tunnel and then waits for and drops any begun logon. A host-key callback of the connection's
 * own overrides the shared default.
 */
#include "logon/USSHConnection.h"

#include "core/UAppPaths.h"
#include "core/UException.h"
#include "logon/USSHForwarder.h"
#include "logon/USSHLocalPort.h"
#include "logon/USSHSession.h"

namespace {
TSSHHostKeyConfirm& DefaultHostKeyConfirm() {
    // A function-local static, so every connection without a callback of its own shares this one.
    static TSSHHostKeyConfirm confirm;
    return confirm;
}
} // namespace

// A running tunnel; the forwarder is declared last so it stops before the session closes.
class TSSHTunnel {
public:
    // Session is declared first and so built first, so Session.get() already holds the moved
    // session here.
    TSSHTunnel(TSSHSessionPtr session, int listenFd, const QString& destHost, int destPort)
        : Session(std::move(session)), Forwarder(Session.get(), listenFd, destHost, destPort) {}

    TSSHSessionPtr Session;
    TSSHForwarder Forwarder;
};

// A session opened by StartConnect's thread.
struct TSSHStartedSession {
    TSSHSessionPtr Session;
};

TSSHConnection::TSSHConnection(TComponent* owner)
    : TComponent(owner), FKnownHostsFile(ProductFolder() + QStringLiteral("/known_hosts")) {
    ForceFolder(ProductFolder());
}

TSSHConnection::~TSSHConnection() {
    Disconnect();
}

void TSSHConnection::SetDefaultHostKeyConfirm(TSSHHostKeyConfirm confirm) {
    DefaultHostKeyConfirm() = std::move(confirm);
}

TSSHHostKeyConfirm TSSHConnection::EffectiveHostKeyConfirm() const {
    return FHostKeyConfirm ? FHostKeyConfirm : DefaultHostKeyConfirm();
}

QStringList TSSHConnection::LogonKey() const {
    // The password is part of the key, so changing it after StartConnect makes the begun logon
    // unfit.
    return {SSHHost, QString::number(SSHPort), UserName, Password, FKnownHostsFile};
}

bool TSSHConnection::StartConnect() {
    Disconnect();
    // Any callback, own or default, keeps the logon on the caller's thread.
    if (EffectiveHostKeyConfirm()) {
        return false;
    }
    // The background logon gets no callback, so it cannot ask about a host key.
    const TSSHLogon logon{SSHHost, SSHPort, UserName, Password, FKnownHostsFile, {}};
    FStartedKey = LogonKey();
    // The settings are captured by value, so the thread never reads members the caller may change
    // meanwhile.
    FStarted = std::async(std::launch::async, [logon] {
        return std::make_unique<TSSHStartedSession>(TSSHStartedSession{OpenSSHSession(logon)});
    });
    return true;
}

void TSSHConnection::DropStarted() {
    if (FStarted.valid()) {
        try {
            // Blocks until the thread ends; its error is dropped and whatever it opened is
            // destroyed with the result.
            FStarted.get();
        } catch (const std::exception&) {
            // Nobody asked for this logon's result any more.
        }
    }
    FStartedKey.clear();
}

void TSSHConnection::Connect() {
    // A begun logon is taken out first: closing the running tunnel must not drop it.
    std::future<std::unique_ptr<TSSHStartedSession>> started;
    // Example: if SSHPort changed after StartConnect the keys differ, and Disconnect waits for and
    // drops the stale logon.
    if (FStarted.valid() && FStartedKey == LogonKey()) {
        started = std::move(FStarted);
    }
    Disconnect();
    // Checked after Disconnect, so a bad port leaves nothing open.
    if (DestPort < 1 || DestPort > 65535) {
        throw Exception(QStringLiteral("The database port ") + QString::number(DestPort) +
                        QStringLiteral(" of the SSH tunnel is not valid."));
    }
    TSSHSessionPtr session;
    if (started.valid()) {
        // get rethrows the background logon's error here.
        session = std::move(started.get()->Session);
    } else {
        session = OpenSSHSession(
            TSSHLogon{SSHHost, SSHPort, UserName, Password, FKnownHostsFile, EffectiveHostKeyConfirm()});
    }
    const int listenFd = ListenOnFreeLocalPort(LocalPort, LocalPortProbes);
    FTunnel = std::make_unique<TSSHTunnel>(std::move(session), listenFd, SSHHost, DestPort);
}

void TSSHConnection::Disconnect() {
    FTunnel.reset();
    DropStarted();
}

bool TSSHConnection::Connected() const {
    return FTunnel && FTunnel->Forwarder.Alive();
}

QString TSSHConnection::LastForwardError() const {
    return FTunnel ? FTunnel->Forwarder.LastError() : QString();
}
