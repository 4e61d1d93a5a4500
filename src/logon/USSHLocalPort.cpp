#include "logon/USSHLocalPort.h"

#include "core/UException.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A bound listener is the probe itself, so no other program can take the port between the check
// and its use. SO_REUSEADDR lets a reconnect take the same port while old forwarded connections
// linger in TIME_WAIT; a port another program listens on still fails.
int TryListen(int port) {
    if (port < 1 || port > 65535) {
        return -1;
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return -1;
    }
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, SOMAXCONN) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}
} // namespace

int ListenOnFreeLocalPort(int& port, int probes) {
    for (int probe = 0; probe < probes; ++probe) {
        if (probe > 0) {
            ++port;
        }
        const int fd = TryListen(port);
        if (fd >= 0) {
            return fd;
        }
    }
    throw Exception(QStringLiteral("Can not use SSH tunneling: bing listen port error."));
}
