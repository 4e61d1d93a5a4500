#include "logon/USSHConnection.h"

#include "core/UAppPaths.h"
#include "core/UException.h"
#include "logon/USSHForwarder.h"
#include "logon/USSHLocalPort.h"
#include "logon/USSHSession.h"

namespace {
TSSHHostKeyConfirm& DefaultHostKeyConfirm() {
    static TSSHHostKeyConfirm confirm;
    return confirm;
}
} // namespace

// A running tunnel; the forwarder is declared last so it stops before the session closes.
class TSSHTunnel {
public:
    TSSHTunnel(TSSHSessionPtr session, int listenFd, const QString& destHost, int destPort)
        : Session(std::move(session)), Forwarder(Session.get(), listenFd, destHost, destPort) {}

    TSSHSessionPtr Session;
    TSSHForwarder Forwarder;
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

void TSSHConnection::Connect() {
    Disconnect();
    if (DestPort < 1 || DestPort > 65535) {
        throw Exception(QStringLiteral("The database port ") + QString::number(DestPort) +
                        QStringLiteral(" of the SSH tunnel is not valid."));
    }
    const TSSHLogon logon{SSHHost, SSHPort, UserName, Password, FKnownHostsFile, EffectiveHostKeyConfirm()};
    TSSHSessionPtr session = OpenSSHSession(logon);
    const int listenFd = ListenOnFreeLocalPort(LocalPort, LocalPortProbes);
    FTunnel = std::make_unique<TSSHTunnel>(std::move(session), listenFd, SSHHost, DestPort);
}

void TSSHConnection::Disconnect() {
    FTunnel.reset();
}

bool TSSHConnection::Connected() const {
    return FTunnel && FTunnel->Forwarder.Alive();
}

QString TSSHConnection::LastForwardError() const {
    return FTunnel ? FTunnel->Forwarder.LastError() : QString();
}
