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
// Only a safety net: every event the thread waits for wakes it at once.
constexpr int PollIntervalMs = 500;
// Bytes held per direction of one forward. Large enough that each send and receive moves a lot at
// once; past it a direction stops reading, so the peer's window or socket buffer fills instead of our
// memory growing.
constexpr size_t QueueSize = 512 * 1024;
// Rounds of moving bytes one forward may take before the others get their turn.
constexpr int MaxRoundsPerStep = 8;
// Bytes taken from a channel before they are passed on, so the client works while more arrives.
constexpr ssize_t FillChunk = 64 * 1024;
// Reads from the session that bring nothing for the channel being filled before it gives up its turn.
constexpr int MaxIdleReads = 64;

bool WouldBlock() {
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

// OpenSSH's server leaves Nagle on for connections without a terminal, so a second small packet
// (a channel's confirmation, the answer after a window change) waits until the first one is
// acknowledged; with our kernel's delayed acknowledgement that costs 40 ms each time. Acknowledging
// at once (and sending one still pending) before the thread sleeps keeps those packets moving. The
// kernel drops the setting again when we send, so it is renewed before every wait.
void AckPromptly(int fd) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
}
} // namespace

// A ring buffer between a socket and a channel: filled at the back, drained from the front, with
// neither allocation nor moving of bytes while it forwards. Front and back are handed out as the
// longest runs that do not wrap.
class TSSHForwarder::TByteQueue {
public:
    TByteQueue() : FData(std::make_unique<char[]>(QueueSize)) {}
    bool Empty() const { return FSize == 0; }
    bool Full() const { return FSize == QueueSize; }
    const char* Front() const { return FData.get() + FHead; }
    size_t FrontRun() const { return std::min(FSize, QueueSize - FHead); }
    void Consumed(size_t n) {
        FHead = (FHead + n) % QueueSize;
        FSize -= n;
        if (FSize == 0) {
            FHead = 0; // the next fill gets the whole buffer in one run
        }
    }
    char* Back() { return FData.get() + Tail(); }
    size_t BackRun() const {
        const size_t tail = Tail();
        return Full() ? 0 : tail >= FHead ? QueueSize - tail : FHead - tail;
    }
    void Produced(size_t n) { FSize += n; }

private:
    size_t Tail() const { return (FHead + FSize) % QueueSize; }

    std::unique_ptr<char[]> FData;
    size_t FHead = 0;
    size_t FSize = 0;
};

// One accepted local connection and its channel.
struct TSSHForwarder::TForward {
    int Fd = -1;
    ssh_channel Channel = nullptr;
    int SourcePort = 0;
    bool Open = false;      // the server confirmed the channel
    bool LocalEof = false;  // the local client finished sending
    bool EofSent = false;   // ... and the channel was told so
    bool LocalShut = false; // the server finished sending and the local client was told so
    bool Busy = false;      // stopped with bytes it could still move: poll without waiting
    TByteQueue ToChannel;
    TByteQueue ToLocal;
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
    ssh_set_counters(FSession, &FSocketCounter, nullptr);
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
    ssh_set_counters(FSession, nullptr, nullptr);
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
    bool busy = false;
    while (true) {
        fds.clear();
        fds.push_back({FWakeRead, POLLIN, 0});
        fds.push_back({FListenFd, POLLIN, 0});
        const bool writePending = (ssh_get_poll_flags(FSession) & SSH_WRITE_PENDING) != 0;
        fds.push_back({ssh_get_fd(FSession), short(POLLIN | (writePending ? POLLOUT : 0)), 0});
        for (const auto& forward : FForwards) {
            const short events = Events(*forward);
            fds.push_back({events != 0 ? forward->Fd : -1, events, 0});
        }
        if (!busy) {
            AckPromptly(ssh_get_fd(FSession));
        }
        if (poll(fds.data(), fds.size(), busy ? 0 : PollIntervalMs) < 0 && errno != EINTR) {
            RecordError(QStringLiteral("The SSH tunnel stopped: poll failed."));
            break;
        }
        if (fds[0].revents != 0) {
            ForwardLastBytes();
            break;
        }
        if (!PumpSession()) {
            break;
        }
        busy = StepAll(fds);
        if (fds[1].revents & POLLIN) {
            Accept();
        }
    }
    // Not alive before the local connections close, so whoever sees them closed also sees why.
    FAlive = false;
    CloseAll();
}

// Passes on what local clients sent just before the tunnel was told to stop, typically a database
// client's goodbye: without it the server counts the session as broken off.
void TSSHForwarder::ForwardLastBytes() {
    for (const auto& forward : FForwards) {
        // A few rounds: the last bytes, then the end of the client's stream.
        for (int round = 0; round < 4 && forward->Open && !forward->EofSent; ++round) {
            if (!LocalToChannel(*forward, POLLIN)) {
                break;
            }
        }
    }
}

// Moves bytes of every forward and drops the finished ones. True when one of them may have more to
// move right away: a forward stopped with bytes left, or the session brought in bytes while the
// forwards read, which may hold data or a window for one already handled in this round.
bool TSSHForwarder::StepAll(const std::vector<pollfd>& fds) {
    const uint64_t received = FSocketCounter.in_bytes;
    bool busy = false;
    for (size_t i = 0; i < FForwards.size(); ++i) {
        TForward& forward = *FForwards[i];
        if (!Step(forward, fds[3 + i].revents)) {
            CloseForward(forward);
            FForwards[i].reset();
        } else {
            busy = busy || forward.Busy;
        }
    }
    std::erase(FForwards, nullptr);
    return busy || (!FForwards.empty() && FSocketCounter.in_bytes != received);
}

short TSSHForwarder::Events(const TForward& forward) {
    short events = 0;
    if (forward.Open && !forward.LocalEof && !forward.ToChannel.Full()) {
        events |= POLLIN;
    }
    if (!forward.ToLocal.Empty()) {
        events |= POLLOUT;
    }
    return events;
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
    forward.Busy = false;
    if (!forward.Open) {
        if (!OpenChannel(forward)) {
            return false;
        }
        if (!forward.Open) {
            return true;
        }
    }
    if (!LocalToChannel(forward, revents) || !ChannelToLocal(forward, revents)) {
        return false;
    }
    if (forward.EofSent && forward.LocalShut) {
        return false;
    }
    return !(forward.ToLocal.Empty() && ssh_channel_is_closed(forward.Channel) &&
             ssh_channel_poll(forward.Channel, 0) <= 0);
}

bool TSSHForwarder::LocalToChannel(TForward& forward, short revents) {
    TByteQueue& queue = forward.ToChannel;
    if ((revents & (POLLIN | POLLHUP | POLLERR)) && !forward.LocalEof && !queue.Full()) {
        const ssize_t n = recv(forward.Fd, queue.Back(), queue.BackRun(), 0);
        if (n > 0) {
            queue.Produced(static_cast<size_t>(n));
        } else if (n == 0) {
            forward.LocalEof = true;
        } else if (!WouldBlock()) {
            return false;
        }
    }
    while (!queue.Empty()) {
        // Never more than the server's window: libssh would otherwise wait for it in this thread.
        const uint32_t window = ssh_channel_window_size(forward.Channel);
        const auto size = static_cast<uint32_t>(std::min<size_t>(queue.FrontRun(), window));
        if (size == 0) {
            break;
        }
        const int written = ssh_channel_write(forward.Channel, queue.Front(), size);
        if (written < 0) {
            if (written == SSH_ERROR) {
                return false;
            }
            break; // the session is busy (a key exchange): later
        }
        queue.Consumed(static_cast<size_t>(written));
        if (static_cast<uint32_t>(written) < size) {
            break;
        }
    }
    if (forward.LocalEof && queue.Empty() && !forward.EofSent) {
        if (ssh_channel_send_eof(forward.Channel) == SSH_ERROR) {
            return false;
        }
        forward.EofSent = true;
    }
    return true;
}

// Moves what the channel holds into the queue, reading on from the session while the socket still
// holds part of a packet, until the queue is full or nothing more has arrived. -1 on a failure.
ssize_t TSSHForwarder::FillFromChannel(TForward& forward) {
    TByteQueue& queue = forward.ToLocal;
    ssize_t total = 0;
    int idle = 0; // reads that only took in data of other channels or parts of packets
    while (!queue.Full() && total < FillChunk) {
        const uint64_t received = FSocketCounter.in_bytes;
        const int n = ssh_channel_read_nonblocking(forward.Channel, queue.Back(),
                                                   static_cast<uint32_t>(queue.BackRun()), 0);
        if (n == SSH_ERROR) {
            return -1;
        }
        if (n > 0) {
            queue.Produced(static_cast<size_t>(n));
            total += n;
            idle = 0;
        } else if (n < 0 || FSocketCounter.in_bytes == received || ++idle > MaxIdleReads) {
            break; // the end of the server's data, or nothing more has arrived yet
        }
    }
    return total;
}

// Sends the queued bytes to the local client until it takes no more; false on a failure.
bool TSSHForwarder::SendQueued(TForward& forward) {
    TByteQueue& queue = forward.ToLocal;
    while (!queue.Empty()) {
        const size_t run = queue.FrontRun();
        const ssize_t sent = send(forward.Fd, queue.Front(), run, MSG_NOSIGNAL);
        if (sent < 0) {
            return WouldBlock();
        }
        queue.Consumed(static_cast<size_t>(sent));
        if (static_cast<size_t>(sent) < run) {
            break;
        }
    }
    return true;
}

bool TSSHForwarder::ChannelToLocal(TForward& forward, short revents) {
    TByteQueue& queue = forward.ToLocal;
    // A client that left bytes queued and has not signalled since would refuse more: no send then.
    const bool clientReady = queue.Empty() || (revents & (POLLOUT | POLLERR | POLLHUP)) != 0;
    for (int round = 0; round < MaxRoundsPerStep; ++round) {
        if (FillFromChannel(forward) < 0) {
            return false;
        }
        if (queue.Empty() || !clientReady) {
            break;
        }
        if (!SendQueued(forward)) {
            return false;
        }
        // A queue left with bytes waits for the client (POLLOUT); one emptied may have left bytes
        // in the channel that no socket event would announce, so it goes round again.
        if (!queue.Empty()) {
            break;
        }
        forward.Busy = round + 1 == MaxRoundsPerStep;
    }
    if (queue.Empty() && !forward.LocalShut && ssh_channel_is_eof(forward.Channel)) {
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
