#include "platform/SocketIo.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace brenmar {

namespace {

bool WouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

} // namespace

int OpenStreamSocket() {
    return ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

void CloseSocket(int fd) {
    if (fd >= 0) {
        ::close(fd);
    }
}

int StartConnect(int fd, std::uint32_t ipv4Address, int port) {
    if (port < 0 || port > 65535) {
        return EINVAL;
    }
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<std::uint16_t>(port));
    peer.sin_addr.s_addr = ipv4Address;
    int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer);
    // An interrupted connect goes on in the background, like one that would block.
    return result == 0 ? 0 : (errno == EINTR ? EINPROGRESS : errno);
}

int TakePendingError(int fd) {
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        return errno;
    }
    return error;
}

Readable PeekReadable(int fd, int& error) {
    char byte = 0;
    for (;;) {
        const ssize_t result = ::recv(fd, &byte, 1, MSG_PEEK);
        if (result > 0) {
            return Readable::Data;
        }
        if (result == 0) {
            return Readable::PeerClosed;
        }
        if (errno == EINTR) {
            continue;
        }
        if (WouldBlock(errno)) {
            return Readable::Nothing;
        }
        error = errno;
        return Readable::Error;
    }
}

int ReceiveAvailable(int fd, Text& received, std::size_t limit) {
    char chunk[16384];
    std::size_t taken = 0;
    while (taken < limit) {
        const ssize_t result = ::recv(fd, chunk, std::min(sizeof chunk, limit - taken), 0);
        if (result > 0) {
            received.append(chunk, static_cast<std::size_t>(result));
            taken += static_cast<std::size_t>(result);
        } else if (result == 0) {
            return 0;
        } else if (errno != EINTR) {
            return WouldBlock(errno) ? 0 : errno;
        }
    }
    return 0;
}

int SendAvailable(int fd, TextView bytes, std::size_t& sent) {
    sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL: a closed peer is an error to report, not a signal that ends the program.
        const ssize_t result = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (result >= 0) {
            sent += static_cast<std::size_t>(result);
        } else if (errno != EINTR) {
            return WouldBlock(errno) ? 0 : errno;
        }
    }
    return 0;
}

Text PeerAddress(int fd) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    if (fd < 0 || ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 ||
        peer.sin_family != AF_INET) {
        return {};
    }
    char dotted[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &peer.sin_addr, dotted, sizeof dotted) == nullptr) {
        return {};
    }
    return dotted;
}

} // namespace brenmar
