#pragma once
// The SSH tunnel of a database logon: logs on to an SSH server by password, listens on
// 127.0.0.1:LocalPort and forwards every local connection through its own direct-tcpip channel to
// DestPort at the SSH host's own address. Forwarding runs on a background thread so the blocking
// database client on the caller's thread can use the local port.

#include "core/UObject.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <future>
#include <memory>

// What the user is shown when the server's host key is not yet known.
struct TSSHHostKeyInfo {
    QString Host;
    int Port = 0;
    QString KeyName;     // the entry name in the known_hosts file
    QString KeyType;     // "ssh-ed25519", "ssh-rsa", ...
    QString Fingerprint; // "SHA256:..." as ssh-keygen shows it
    int Bits = 0;
    QString KnownHostsFile;
};

// The confirmation text, lines separated by CR LF.
QString HostKeyConfirmText(const TSSHHostKeyInfo& info);

// Asked for an unknown host key; true stores the key and accepts it.
using TSSHHostKeyConfirm = std::function<bool(const TSSHHostKeyInfo& info, const QString& text)>;

class TSSHTunnel;
struct TSSHStartedSession;

class TSSHConnection : public TComponent {
    PD_CLASS(TSSHConnection)
public:
    static constexpr int FirstLocalPort = 4217;
    static constexpr int LocalPortProbes = 20;
    static constexpr int TimeoutSeconds = 15;

    // Creates the per-user folder of the known_hosts file; raises EInOutError when it cannot.
    explicit TSSHConnection(TComponent* owner = nullptr);
    ~TSSHConnection() override;

    QString SSHHost;
    int SSHPort = 22;
    QString UserName;
    QString Password;
    int LocalPort = FirstLocalPort; // kept between connects
    int DestPort = 0;
    QString AuthenticationKind() const { return QStringLiteral("Password"); }

    // Closes a running tunnel first, then logs on, checks the host key, finds a free local port and
    // starts forwarding. Raises Exception with the reason; nothing stays open after a failure. A logon
    // begun by StartConnect with the same settings is finished instead of made again.
    void Connect();
    // Closes a running tunnel, then begins the logon to the SSH server on a background thread, so the
    // caller can log on to the other database meanwhile; Connect then waits for it and raises what it raised.
    // Only for a tunnel that never asks about a host key (that question belongs to the caller's thread): with
    // a confirmation callback it does nothing and Connect logs on itself. False when nothing was begun.
    bool StartConnect();
    // Stops the listener, the channels and the session; waits for the forwarding thread and for a
    // begun logon.
    void Disconnect();
    // True while the local listener forwards (false after Disconnect or when the server went away).
    bool Connected() const;
    // Why forwarding of a local connection or the session failed last; empty when nothing failed.
    QString LastForwardError() const;

    QString KnownHostsFile() const { return FKnownHostsFile; }
    // Asked for unknown host keys; without it (and without a default) they are refused.
    void SetHostKeyConfirm(TSSHHostKeyConfirm confirm) { FHostKeyConfirm = std::move(confirm); }
    // Installed once by the front end for every tunnel that has no callback of its own.
    static void SetDefaultHostKeyConfirm(TSSHHostKeyConfirm confirm);

private:
    TSSHHostKeyConfirm EffectiveHostKeyConfirm() const;
    // The settings a logon uses, to tell whether a begun one still fits.
    QStringList LogonKey() const;
    // Waits for a begun logon and drops it with whatever it opened or raised.
    void DropStarted();

    QString FKnownHostsFile;
    TSSHHostKeyConfirm FHostKeyConfirm;
    std::unique_ptr<TSSHTunnel> FTunnel;
    std::future<std::unique_ptr<TSSHStartedSession>> FStarted; // opened, not yet forwarding
    QStringList FStartedKey;
};
