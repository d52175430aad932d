/*
 * Plays the network peers that client code meets in tests: a server that follows a script, a port
 * whose connects hang and a port that refuses. All three get their socket from BindLoopback, which
 * reports failure as a negative descriptor. LoopbackWhoisServer accepts one connection on a thread
 * of its own and walks the script there, while the test looks on through atomics and, under lock_,
 * the query and the release count.
 */
#include "tests/support/LoopbackWhoisServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace brenmar::test {

namespace {

// No step of a test waits longer than this for its peer.
constexpr auto StepLimit = std::chrono::seconds(15);
constexpr std::uint32_t Localhost = 0x7F000001;
constexpr int WhoisPort = 43;

std::string Dotted(std::uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

// A TCP socket bound to the address and port, listening with `backlog` unless it is negative;
// -1 with errno kept when that cannot be had.
int BindOne(std::uint32_t address, int port, int backlog) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    if (backlog >= 0) {
        // A connection of an earlier test left in TIME_WAIT does not keep a listener off.
        const int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<std::uint16_t>(port));
    local.sin_addr.s_addr = htonl(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        (backlog >= 0 && ::listen(fd, backlog) != 0)) {
        // close() may overwrite errno, and BindWhoisPort decides by it whether another address is
        // worth trying.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

int BoundPort(int fd) {
    sockaddr_in local{};
    socklen_t length = sizeof local;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
    return ntohs(local.sin_port);
}

// Binds port 43 of an address of 127.0.0.0/8 that no other socket holds, tried from a random
// start so that tests running at the same time look in different places. 127.0.0.x is left
// to people and other programs.
int BindWhoisPort(int backlog, std::string& address) {
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<std::uint32_t> second(1, 254), third(0, 255), fourth(1, 254);
    for (int attempt = 0; attempt < 200; ++attempt) {
        // second starts at 1, which keeps 127.0.x.x out: 5, 0 and 9 give 127.5.0.9.
        const std::uint32_t candidate =
            0x7F000000u | second(random) << 16 | third(random) << 8 | fourth(random);
        const int fd = BindOne(candidate, WhoisPort, backlog);
        if (fd >= 0) {
            address = Dotted(candidate);
            return fd;
        }
        if (errno != EADDRINUSE) {
            return -1; // not root, or no loopback at all
        }
    }
    return -1;
}

// On failure address keeps its old value, so callers must go by the returned descriptor; for
// Whois, port is 43 even then.
int BindLoopback(ServerPort where, int backlog, std::string& address, int& port) {
    if (where == ServerPort::Whois) {
        const int fd = BindWhoisPort(backlog, address);
        port = WhoisPort;
        return fd;
    }
    const int fd = BindOne(Localhost, 0, backlog);
    if (fd >= 0) {
        address = Dotted(Localhost);
        port = BoundPort(fd);
    }
    return fd;
}

} // namespace

// The probe is a temporary that closes its socket on return, leaving the port free again.
bool WhoisPortCanBeBound() {
    return RefusingPort(ServerPort::Whois).bound();
}

ServerStep ReadQuery() {
    return {ServerStep::Kind::ReadQuery, {}, 0};
}
ServerStep Send(Text bytes) {
    return {ServerStep::Kind::Send, std::move(bytes), 0};
}
ServerStep Pause(int milliseconds) {
    return {ServerStep::Kind::Pause, {}, milliseconds};
}
ServerStep WaitForRelease() {
    return {ServerStep::Kind::WaitForRelease, {}, 0};
}

std::vector<ServerStep> ReplyInPieces(TextView reply, std::size_t size, int pauseMs) {
    std::vector<ServerStep> script{ReadQuery()};
    // size must be above 0, or at would not advance. Ten bytes with size 4 go out as 4, 4 and 2;
    // substr shortens the last piece.
    for (std::size_t at = 0; at < reply.size(); at += size) {
        script.push_back(Send(Text(reply.substr(at, size))));
        if (pauseMs > 0) {
            script.push_back(Pause(pauseMs));
        }
    }
    return script;
}

LoopbackWhoisServer::LoopbackWhoisServer(std::vector<ServerStep> script, ServerEnd end,
                                         ServerPort where)
    : script_(std::move(script)), end_(end) {
    listener_ = BindLoopback(where, 4, address_, port_);
    if (listener_ >= 0) {
        // Started last, because serve() reads listener_ without a lock. Without a listener no
        // thread runs and done() stays false.
        thread_ = std::thread([this] { serve(); });
    }
}

// stop_ ends the polling waits early; a Pause in progress still runs out before join() returns.
// The listener stays open until then because serve() polls and accepts on it.
LoopbackWhoisServer::~LoopbackWhoisServer() {
    stop_ = true;
    released_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
    if (listener_ >= 0) {
        ::close(listener_);
    }
}

Text LoopbackWhoisServer::query() const {
    const std::lock_guard<std::mutex> guard(lock_);
    return query_;
}

void LoopbackWhoisServer::release() {
    {
        const std::lock_guard<std::mutex> guard(lock_);
        // Counted rather than flagged, so a release that comes before its WaitForRelease step is
        // kept for it.
        ++releases_;
    }
    released_.notify_all();
}

bool LoopbackWhoisServer::waitReadable(int fd) {
    const auto deadline = std::chrono::steady_clock::now() + StepLimit;
    while (!stop_ && std::chrono::steady_clock::now() < deadline) {
        // Waits in slices of 50 ms so that stop_ is noticed soon. A hang-up also ends the poll;
        // the recv that follows then tells what happened.
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 50) > 0) {
            return true;
        }
    }
    return false;
}

// done_ is set on each way out, whether or not a client came. A failed step skips the rest of the
// script, but the connection is still closed the way end_ asks.
void LoopbackWhoisServer::serve() {
    if (!waitReadable(listener_)) {
        done_ = true;
        return;
    }
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
        done_ = true;
        return;
    }
    ++accepted_;
    bool going = true;
    for (const ServerStep& step : script_) {
        if (!going || stop_) {
            break;
        }
        switch (step.kind) {
        case ServerStep::Kind::ReadQuery:
            going = readQuery(connection);
            break;
        case ServerStep::Kind::Send:
            going = sendAll(connection, step.bytes);
            break;
        case ServerStep::Kind::Pause:
            std::this_thread::sleep_for(std::chrono::milliseconds(step.milliseconds));
            break;
        case ServerStep::Kind::WaitForRelease:
            waitForRelease(connection);
            break;
        }
    }
    if (end_ == ServerEnd::Reset) {
        // With linger on and a time of 0, close() drops unsent data and sends a reset instead of
        // an orderly FIN.
        const linger abort{1, 0};
        ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    }
    ::close(connection);
    done_ = true;
}

bool LoopbackWhoisServer::readQuery(int fd) {
    Text received;
    std::size_t searchFrom = 0;
    while (received.find("\r\n", searchFrom) == Text::npos) {
        // Steps back one byte, as CR and LF may come in separate chunks: after "ab\r" the next
        // search starts at 2 and finds the pair once "\n" is in.
        searchFrom = received.empty() ? 0 : received.size() - 1;
        if (!waitReadable(fd)) {
            return false;
        }
        char chunk[65536];
        const ssize_t count = ::recv(fd, chunk, sizeof chunk, 0);
        if (count <= 0) {
            return false;
        }
        received.append(chunk, static_cast<std::size_t>(count));
    }
    // Stored only when complete: if the client closes or stalls first, query() does not show the
    // partial bytes.
    const std::lock_guard<std::mutex> guard(lock_);
    query_ = std::move(received);
    return true;
}

bool LoopbackWhoisServer::sendAll(int fd, const Text& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return, where SIGPIPE
        // would by default end the test program. send() may take fewer bytes than offered, hence
        // the loop.
        const ssize_t count = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count < 0) {
            return false;
        }
        sent += static_cast<std::size_t>(count);
        bytesSent_ += static_cast<std::size_t>(count);
    }
    return true;
}

// Waits for the test's release; notices meanwhile when the client closes its end.
void LoopbackWhoisServer::waitForRelease(int fd) {
    const auto deadline = std::chrono::steady_clock::now() + StepLimit;
    std::unique_lock<std::mutex> guard(lock_);
    while (releases_ == 0 && !stop_ && std::chrono::steady_clock::now() < deadline) {
        released_.wait_for(guard, std::chrono::milliseconds(20));
        // A client that closes with bytes unread resets instead of closing in order.
        char byte = 0;
        // MSG_PEEK leaves the byte for a later ReadQuery step, and MSG_DONTWAIT keeps lock_ from
        // being held through a blocking read.
        const ssize_t count = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (count == 0 || (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
            sawClientClose_ = true;
        }
    }
    if (releases_ > 0) {
        --releases_;
    }
}

StalledListener::StalledListener() {
    std::string address;
    // With a backlog of 0 the queue holds one connection; the filler's fills it.
    listener_ = BindLoopback(ServerPort::KernelPicked, 0, address, port_);
    if (listener_ < 0) {
        return;
    }
    // The kernel completes this connect without an accept(), and the connection then sits in the
    // queue, as nothing here takes it out.
    filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<std::uint16_t>(port_));
    peer.sin_addr.s_addr = htonl(Localhost);
    ::connect(filler_, reinterpret_cast<sockaddr*>(&peer), sizeof peer);
}

StalledListener::~StalledListener() {
    if (filler_ >= 0) {
        ::close(filler_);
    }
    if (listener_ >= 0) {
        ::close(listener_);
    }
}

// Bound without SO_REUSEADDR, so that no listener of another test can take the same port.
RefusingPort::RefusingPort(ServerPort where) {
    // A backlog of -1 makes BindOne skip listen(): the port stays taken, yet connects to it are
    // refused.
    fd_ = BindLoopback(where, -1, address_, port_);
}

RefusingPort::~RefusingPort() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

} // namespace brenmar::test
