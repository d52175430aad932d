#include "bench/window/ReplyServerProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace brenmar::bench {
namespace {

constexpr int WhoisPort = 43;
constexpr int QueryWaitMs = 10000;

int Listen(const char* address) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return -1;
    }
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(WhoisPort);
    ::inet_pton(AF_INET, address, &where.sin_addr);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0 ||
        ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads up to the query's LF, waiting at most QueryWaitMs for each byte.
bool ReadQuery(int fd) {
    char byte = 0;
    pollfd readable{fd, POLLIN, 0};
    while (::poll(&readable, 1, QueryWaitMs) == 1) {
        if (::recv(fd, &byte, 1, 0) <= 0) {
            return false;
        }
        if (byte == '\n') {
            return true;
        }
    }
    return false;
}

void SendAll(int fd, TextView bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

[[noreturn]] void Serve(int listener, const Text& reply) {
    for (;;) {
        const int connection = ::accept(listener, nullptr, nullptr);
        if (connection < 0) {
            continue;
        }
        if (ReadQuery(connection)) {
            SendAll(connection, reply);
        }
        ::close(connection);
    }
}

} // namespace

ReplyServerProcess::ReplyServerProcess(const char* address,
                                       const std::function<Text()>& makeReply) {
    int ready[2];
    if (::pipe(ready) != 0) {
        return;
    }
    child_ = ::fork();
    if (child_ == 0) {
        ::close(ready[0]);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::alarm(600);
        const int listener = Listen(address);
        if (listener < 0) {
            std::_Exit(1); // the parent reads no facts
        }
        const Text reply = makeReply();
        const ReplyFacts facts{
            reply.size(), static_cast<std::size_t>(std::count(reply.begin(), reply.end(), '\n'))};
        (void)!::write(ready[1], &facts, sizeof facts);
        ::close(ready[1]);
        Serve(listener, reply);
    }
    ::close(ready[1]);
    ReplyFacts facts;
    if (child_ > 0 && ::read(ready[0], &facts, sizeof facts) == sizeof facts) {
        facts_ = facts;
        listening_ = true;
    }
    ::close(ready[0]);
}

ReplyServerProcess::~ReplyServerProcess() {
    if (child_ > 0) {
        ::kill(child_, SIGTERM);
        ::waitpid(child_, nullptr, 0);
    }
}

} // namespace brenmar::bench
