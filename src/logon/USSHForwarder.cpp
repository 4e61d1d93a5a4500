#include "logon/USSHForwarder.h"

#include "core/UException.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int PollIntervalMs = 500;
constexpr int ChunkSize = 64 * 1024;
// Bytes read from a channel but not yet taken by the local client; past this the channel is not
// read, so the server's window closes instead of our memory growing.
constexpr qsizetype MaxPendingToLocal = 1024 * 1024;

bool WouldBlock() {
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}
} // namespace

// One accepted local connection and its channel.
struct TSSHForwarder::TForward {
    int Fd = -1;
    ssh_channel Channel = nullptr;
    int SourcePort = 0;
    bool Open = false;      // the server confirmed the channel
    bool LocalEof = false;  // the local client finished sending
    bool EofSent = false;   // ... and the channel was told so
    bool LocalShut = false; // the server finished sending and the local client was told so
    QByteArray ToChannel;
    QByteArray ToLocal;
};

TSSHForwarder::TSSHForwarder(ssh_session session, int listenFd, const QString& destHost, int destPort)
    : FSession(session), FListenFd(listenFd), FDestHost(destHost.toUtf8()), FDestPort(destPort) {
    int wake[2];
    if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        close(FListenFd);
        throw Exception(QStringLiteral("Can not start the SSH tunnel: no pipe for its thread."));
    }
    FWakeRead = wake[0];
    FWakeWrite = wake[1];
    ssh_set_blocking(FSession, 0);
    FEvent = ssh_event_new();
    ssh_event_add_session(FEvent, FSession);
    FThread = std::thread([this] { Run(); });
}

TSSHForwarder::~TSSHForwarder() {
    Stop();
}

void TSSHForwarder::Stop() {
    if (!FThread.joinable()) {
        return;
    }
    const char wake = 'x';
    [[maybe_unused]] const ssize_t written = write(FWakeWrite, &wake, 1);
    FThread.join();
    close(FWakeRead);
    close(FWakeWrite);
    ssh_event_remove_session(FEvent, FSession);
    ssh_event_free(FEvent);
    FEvent = nullptr;
    // The session is closed by its owner; in blocking mode its goodbye is actually sent.
    ssh_set_blocking(FSession, 1);
}

QString TSSHForwarder::LastError() const {
    std::lock_guard<std::mutex> lock(FErrorLock);
    return FLastError;
}

void TSSHForwarder::RecordError(const QString& message) {
    std::lock_guard<std::mutex> lock(FErrorLock);
    FLastError = message;
}

void TSSHForwarder::Run() {
    std::vector<pollfd> fds;
    while (true) {
        fds.clear();
        fds.push_back({FWakeRead, POLLIN, 0});
        fds.push_back({FListenFd, POLLIN, 0});
        const bool writePending = (ssh_get_poll_flags(FSession) & SSH_WRITE_PENDING) != 0;
        fds.push_back({ssh_get_fd(FSession), short(POLLIN | (writePending ? POLLOUT : 0)), 0});
        for (const auto& forward : FForwards) {
            short events = 0;
            if (forward->Open && !forward->LocalEof && forward->ToChannel.isEmpty()) {
                events |= POLLIN;
            }
            if (!forward->ToLocal.isEmpty()) {
                events |= POLLOUT;
            }
            fds.push_back({events != 0 ? forward->Fd : -1, events, 0});
        }
        if (poll(fds.data(), fds.size(), PollIntervalMs) < 0 && errno != EINTR) {
            RecordError(QStringLiteral("The SSH tunnel stopped: poll failed."));
            break;
        }
        if (fds[0].revents != 0 || !PumpSession()) {
            break;
        }
        for (size_t i = 0; i < FForwards.size(); ++i) {
            if (!Step(*FForwards[i], fds[3 + i].revents)) {
                CloseForward(*FForwards[i]);
                FForwards[i].reset();
            }
        }
        std::erase(FForwards, nullptr);
        if (fds[1].revents & POLLIN) {
            Accept();
        }
    }
    CloseAll();
    FAlive = false;
}

// Lets libssh read and dispatch whatever the server sent and send what it has queued.
bool TSSHForwarder::PumpSession() {
    if (ssh_event_dopoll(FEvent, 0) != SSH_ERROR && ssh_is_connected(FSession)) {
        return true;
    }
    RecordError(QStringLiteral("The SSH connection to the server was lost: ") +
                QString::fromUtf8(ssh_get_error(FSession)));
    return false;
}

void TSSHForwarder::Accept() {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    const int fd =
        accept4(FListenFd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        return;
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    auto forward = std::make_unique<TForward>();
    forward->Fd = fd;
    forward->SourcePort = ntohs(peer.sin_port);
    forward->Channel = ssh_channel_new(FSession);
    if (forward->Channel == nullptr || !OpenChannel(*forward)) {
        CloseForward(*forward);
        return;
    }
    FForwards.push_back(std::move(forward));
}

bool TSSHForwarder::OpenChannel(TForward& forward) {
    const int rc = ssh_channel_open_forward(forward.Channel, FDestHost.constData(), FDestPort, "127.0.0.1",
                                            forward.SourcePort);
    if (rc == SSH_AGAIN) {
        return true;
    }
    if (rc != SSH_OK) {
        RecordError(QStringLiteral("The SSH server could not open a channel to ") +
                    QString::fromUtf8(FDestHost) + QLatin1Char(':') + QString::number(FDestPort) +
                    QStringLiteral(": ") + QString::fromUtf8(ssh_get_error(FSession)));
        return false;
    }
    forward.Open = true;
    return true;
}

// False when the forward is finished (both directions done, closed or failed).
bool TSSHForwarder::Step(TForward& forward, short revents) {
    if (!forward.Open) {
        if (!OpenChannel(forward)) {
            return false;
        }
        if (!forward.Open) {
            return true;
        }
    }
    if (!LocalToChannel(forward, revents) || !ChannelToLocal(forward)) {
        return false;
    }
    if (forward.EofSent && forward.LocalShut) {
        return false;
    }
    return !(forward.ToLocal.isEmpty() && ssh_channel_is_closed(forward.Channel) &&
             ssh_channel_poll(forward.Channel, 0) <= 0);
}

bool TSSHForwarder::LocalToChannel(TForward& forward, short revents) {
    if ((revents & (POLLIN | POLLHUP | POLLERR)) && !forward.LocalEof && forward.ToChannel.isEmpty()) {
        forward.ToChannel.resize(ChunkSize);
        const ssize_t n = recv(forward.Fd, forward.ToChannel.data(), ChunkSize, 0);
        forward.ToChannel.resize(std::max<ssize_t>(n, 0));
        if (n == 0) {
            forward.LocalEof = true;
        } else if (n < 0 && !WouldBlock()) {
            return false;
        }
    }
    if (!forward.ToChannel.isEmpty()) {
        const uint32_t window = ssh_channel_window_size(forward.Channel);
        if (window > 0) {
            const auto size = static_cast<uint32_t>(std::min<qsizetype>(forward.ToChannel.size(), window));
            const int written = ssh_channel_write(forward.Channel, forward.ToChannel.constData(), size);
            if (written == SSH_ERROR) {
                return false;
            }
            forward.ToChannel.remove(0, written);
        }
    }
    if (forward.LocalEof && forward.ToChannel.isEmpty() && !forward.EofSent) {
        if (ssh_channel_send_eof(forward.Channel) == SSH_ERROR) {
            return false;
        }
        forward.EofSent = true;
    }
    return true;
}

bool TSSHForwarder::ChannelToLocal(TForward& forward) {
    char buffer[ChunkSize];
    while (forward.ToLocal.size() < MaxPendingToLocal) {
        const int n = ssh_channel_read_nonblocking(forward.Channel, buffer, sizeof buffer, 0);
        if (n == SSH_ERROR) {
            return false;
        }
        if (n <= 0) {
            break; // nothing buffered, or the end of the server's data
        }
        forward.ToLocal.append(buffer, n);
    }
    if (!forward.ToLocal.isEmpty()) {
        const ssize_t sent =
            send(forward.Fd, forward.ToLocal.constData(), forward.ToLocal.size(), MSG_NOSIGNAL);
        if (sent < 0 && !WouldBlock()) {
            return false;
        }
        forward.ToLocal.remove(0, std::max<ssize_t>(sent, 0));
    }
    if (forward.ToLocal.isEmpty() && !forward.LocalShut && ssh_channel_is_eof(forward.Channel)) {
        shutdown(forward.Fd, SHUT_WR);
        forward.LocalShut = true;
    }
    return true;
}

void TSSHForwarder::CloseForward(TForward& forward) {
    if (forward.Fd >= 0) {
        close(forward.Fd);
        forward.Fd = -1;
    }
    if (forward.Channel != nullptr) {
        if (ssh_channel_is_open(forward.Channel)) {
            ssh_channel_close(forward.Channel);
        }
        ssh_channel_free(forward.Channel);
        forward.Channel = nullptr;
    }
}

void TSSHForwarder::CloseAll() {
    close(FListenFd);
    FListenFd = -1;
    for (auto& forward : FForwards) {
        CloseForward(*forward);
    }
    FForwards.clear();
}
