/*
 * Opens an SSH session for a logon in a fixed order: check the host, user and port, configure the
 * session, connect, verify the server's host key, then log on with the password. Any failure
 * throws Exception naming the server. The TSSHSessionPtr deleter disconnects and frees a session
 * left half set up.
 */
#include "logon/USSHSession.h"

#include "core/UException.h"
#include "logon/USSHHostKey.h"

#include <mutex>

namespace {
// call_once runs ssh_init a single time even when sessions are opened from several threads.
void EnsureLibraryInitialised() {
    static std::once_flag once;
    std::call_once(once, [] { ssh_init(); });
}

QString SessionError(ssh_session session) {
    return QString::fromUtf8(ssh_get_error(session));
}

// Throws with the option's name and libssh's error, so a rejected setting stops the logon before
// connecting.
void SetOption(ssh_session session, ssh_options_e option, const void* value, const QString& what) {
    if (ssh_options_set(session, option, value) != SSH_OK) {
        throw Exception(QStringLiteral("Can not set the SSH ") + what + QStringLiteral(": ") +
                        SessionError(session));
    }
}

// Rows through the tunnel cost both ends least CPU with AES-GCM where the processor has AES
// instructions (about a tenth less than the default ChaCha20-Poly1305 for the whole tunnel). The list
// holds libssh's default ciphers, only in another order; a library that knows none of the first ones
// keeps its own list.
void PreferFastCiphers(ssh_session session) {
#if defined(__x86_64__) || defined(__i386__)
    // Return values are ignored, so a rejected list leaves libssh's defaults in place instead of
    // failing the logon.
    if (__builtin_cpu_supports("aes")) {
        const char* ciphers = "aes128-gcm@openssh.com,aes256-gcm@openssh.com,chacha20-poly1305@openssh.com,"
                              "aes256-ctr,aes192-ctr,aes128-ctr";
        ssh_options_set(session, SSH_OPTIONS_CIPHERS_C_S, ciphers);
        ssh_options_set(session, SSH_OPTIONS_CIPHERS_S_C, ciphers);
    }
#else
    (void)session;
#endif
}

void Configure(ssh_session session, const TSSHLogon& logon) {
    const QByteArray host = logon.Host.toUtf8();
    const QByteArray user = logon.User.toUtf8();
    const QByteArray knownHosts = logon.KnownHostsFile.toUtf8();
    // libssh reads the port as an unsigned int and the timeout as a long, so the values are
    // converted to those types before their addresses are passed.
    const unsigned int port = static_cast<unsigned int>(logon.Port);
    const long timeout = TSSHConnection::TimeoutSeconds;
    const int on = 1;
    const bool processConfig = false;
    SetOption(session, SSH_OPTIONS_HOST, host.constData(), QStringLiteral("host"));
    SetOption(session, SSH_OPTIONS_PORT, &port, QStringLiteral("port"));
    SetOption(session, SSH_OPTIONS_USER, user.constData(), QStringLiteral("user name"));
    SetOption(session, SSH_OPTIONS_TIMEOUT, &timeout, QStringLiteral("timeout"));
    SetOption(session, SSH_OPTIONS_NODELAY, &on, QStringLiteral("no-delay option"));
    // Only our own key store decides which servers are trusted; the user's ~/.ssh/config and the
    // system-wide known hosts must not change where we connect or whom we trust.
    SetOption(session, SSH_OPTIONS_PROCESS_CONFIG, &processConfig, QStringLiteral("configuration"));
    PreferFastCiphers(session);
    // Points host-key checks at the logon's own file; both CheckSSHHostKey's verdict and the
    // storing of an accepted key use it.
    SetOption(session, SSH_OPTIONS_KNOWNHOSTS, knownHosts.constData(), QStringLiteral("known hosts file"));
    SetOption(session, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, "/dev/null", QStringLiteral("known hosts file"));
}

void Authenticate(ssh_session session, const TSSHLogon& logon) {
    QByteArray password = logon.Password.toUtf8();
    // A null user name makes libssh use the user set in Configure.
    const int rc = ssh_userauth_password(session, nullptr, password.constData());
    // Overwrites this UTF-8 copy of the password as soon as libssh has used it, whether or not it
    // was accepted.
    password.fill('\0');
    if (rc == SSH_AUTH_SUCCESS) {
        return;
    }
    throw Exception(QStringLiteral("SSH server ") + SSHServerName(logon.Host, logon.Port) +
                    QStringLiteral(" did not accept the password of user \"") + logon.User +
                    QStringLiteral("\": ") + SessionError(session));
}
} // namespace

void TSSHSessionFree::operator()(ssh_session session) const {
    // A session that never connected, or has already dropped, is only freed.
    if (ssh_is_connected(session)) {
        ssh_disconnect(session);
    }
    ssh_free(session);
}

QString SSHServerName(const QString& host, int port) {
    return host + QLatin1Char(':') + QString::number(port);
}

TSSHSessionPtr OpenSSHSession(const TSSHLogon& logon) {
    // Checked before any library call, so an empty host or user fails with a plain message instead
    // of a connection error.
    if (logon.Host.trimmed().isEmpty()) {
        throw Exception(QStringLiteral("The SSH host is empty."));
    }
    if (logon.User.trimmed().isEmpty()) {
        throw Exception(QStringLiteral("The SSH user name is empty."));
    }
    if (logon.Port < 1 || logon.Port > 65535) {
        throw Exception(QStringLiteral("The SSH port ") + QString::number(logon.Port) +
                        QStringLiteral(" is not valid."));
    }
    EnsureLibraryInitialised();
    // Held by TSSHSessionPtr from here, so every throw below disconnects and frees the session.
    TSSHSessionPtr session(ssh_new());
    if (!session) {
        throw Exception(QStringLiteral("Can not create an SSH session."));
    }
    Configure(session.get(), logon);
    if (ssh_connect(session.get()) != SSH_OK) {
        throw Exception(QStringLiteral("Can not connect to SSH server ") +
                        SSHServerName(logon.Host, logon.Port) + QStringLiteral(": ") +
                        SessionError(session.get()));
    }
    // The host key is verified before authentication, so the password is sent only to a server
    // whose key passed or was confirmed.
    CheckSSHHostKey(session.get(), logon.Host, logon.Port, logon.KnownHostsFile, logon.Confirm);
    Authenticate(session.get(), logon);
    return session;
}
