#pragma once
// The forwarding thread of the tunnel: accepts local connections on the listener and copies bytes
// both ways between each of them and its own direct-tcpip channel. After the start only this
// thread touches the session, since a libssh session must not be used by two threads at once.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <libssh/libssh.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/types.h>
#include <thread>
#include <vector>

class TSSHForwarder {
public:
    // Borrows the connected session (it must outlive the forwarder) and owns the listener socket.
    TSSHForwarder(ssh_session session, int listenFd, const QString& destHost, int destPort);
    ~TSSHForwarder();
    TSSHForwarder(const TSSHForwarder&) = delete;
    TSSHForwarder& operator=(const TSSHForwarder&) = delete;

    // Stops the thread and closes the listener and every channel and local connection.
    void Stop();
    bool Alive() const { return FAlive.load(); }
    QString LastError() const;

private:
    class TByteQueue;
    struct TForward;

    void Run();
    void ForwardLastBytes();
    bool StepAll(const std::vector<pollfd>& fds);
    static short Events(const TForward& forward);
    bool PumpSession();
    void Accept();
    bool Step(TForward& forward, short revents);
    bool OpenChannel(TForward& forward);
    bool LocalToChannel(TForward& forward, short revents);
    ssize_t FillFromChannel(TForward& forward);
    bool SendQueued(TForward& forward);
    bool ChannelToLocal(TForward& forward, short revents);
    void CloseForward(TForward& forward);
    void CloseAll();
    void RecordError(const QString& message);

    ssh_session FSession;
    ssh_event FEvent = nullptr;
    ssh_counter_struct FSocketCounter{}; // bytes libssh read from and wrote to the server's socket
    int FListenFd;
    int FWakeRead = -1;
    int FWakeWrite = -1;
    QByteArray FDestHost;
    int FDestPort;
    std::vector<std::unique_ptr<TForward>> FForwards;
    std::atomic<bool> FAlive{true};
    mutable std::mutex FErrorLock;
    QString FLastError;
    std::thread FThread;
};
