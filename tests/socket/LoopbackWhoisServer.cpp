/*
 * Plays the server side of a TCP exchange for tests and provides ports where a connect stays
 * pending or is refused. The constructor binds and listens on the caller's thread, then a second
 * thread accepts one connection, runs the scripted steps until one fails or a stop is requested,
 * and closes it. The mutex guards the query and the release flag, while the progress and stop
 * flags are atomics. The destructor joins the thread before it closes the listener, because that
 * thread may still be polling it.
 */
#include "LoopbackWhoisServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace brenmar::test {

namespace {

// No step of a test waits longer than this for its peer.
constexpr auto StepLimit = std::chrono::seconds(15);

// Returns a descriptor the caller must close, or -1 with nothing left open. With port 0 the kernel
// picks a number, which getsockname writes back into local; boundPort changes only on success.
int BoundSocket(const char* address, int port, int& boundPort) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, address, &local.sin_addr);
    socklen_t length = sizeof local;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        ::close(fd);
        return -1;
    }
    boundPort = ntohs(local.sin_port);
    return fd;
}

} // namespace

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

LoopbackWhoisServer::LoopbackWhoisServer(std::vector<ServerStep> script, ServerEnd end,
                                         const char* address, int port)
    : script_(std::move(script)), end_(end) {
    listener_ = BoundSocket(address, port, port_);
    // Listening begins before the thread does, so a client may connect as soon as the constructor
    // returns; the kernel queues it until accept4.
    if (listener_ >= 0 && ::listen(listener_, 4) != 0) {
        ::close(listener_);
        listener_ = -1;
    }
    if (listener_ >= 0) {
        thread_ = std::thread([this] { serve(); });
    }
}

LoopbackWhoisServer::~LoopbackWhoisServer() {
    // Set before the release, so a thread woken from WaitForRelease sees it and skips the
    // remaining steps. A Pause already running still sleeps to its end before the join returns.
    stop_ = true;
    release();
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

// The flag is never cleared: a release that comes before the step makes that step return at once.
void LoopbackWhoisServer::release() {
    {
        const std::lock_guard<std::mutex> guard(lock_);
        release_ = true;
    }
    released_.notify_all();
}

bool LoopbackWhoisServer::waitReadable(int fd) {
    const auto deadline = std::chrono::steady_clock::now() + StepLimit;
    while (!stop_ && std::chrono::steady_clock::now() < deadline) {
        // Short 50 ms polls let the loop notice stop_. A hang-up also counts as readable, and the
        // recv that follows reports it.
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 50) > 0) {
            return true;
        }
    }
    return false;
}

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
            // Gives no result, so the script goes on even when the wait ran out of time.
            waitForRelease(connection);
            break;
        }
    }
    if (end_ == ServerEnd::Reset) {
        // Zero linger makes close drop unsent data and send a reset, so it must be set before the
        // close.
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
        // Steps back one byte to find a CR LF split between reads: after "abc\r" the next search
        // starts at 3, on the CR.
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
    const std::lock_guard<std::mutex> guard(lock_);
    query_ = std::move(received);
    return true;
}

bool LoopbackWhoisServer::sendAll(int fd, const Text& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE that would end the test process.
        const ssize_t count = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count < 0) {
            return false;
        }
        sent += static_cast<std::size_t>(count);
    }
    return true;
}

// Waits for the test's release; notices meanwhile when the client closes its end.
void LoopbackWhoisServer::waitForRelease(int fd) {
    const auto deadline = std::chrono::steady_clock::now() + StepLimit;
    std::unique_lock<std::mutex> guard(lock_);
    while (!release_ && std::chrono::steady_clock::now() < deadline) {
        // Sleeping gives up the lock, so release() can set the flag meanwhile.
        released_.wait_for(guard, std::chrono::milliseconds(20));
        // A client that closes with bytes unread resets instead of closing in order.
        char byte = 0;
        // Peeking leaves the client's bytes for a later ReadQuery. A count of 0 is an orderly
        // close; EAGAIN only means that nothing has arrived.
        const ssize_t count = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (count == 0 || (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
            sawClientClose_ = true;
        }
    }
}

StalledListener::StalledListener() {
    listener_ = BoundSocket("127.0.0.1", 0, port_);
    // The kernel completes the filler's handshake without any accept, so both sockets must stay
    // open for as long as the port is to stall.
    if (listener_ < 0 || ::listen(listener_, 0) != 0) {
        return;
    }
    // With a backlog of 0 the queue holds one connection; this one fills it.
    filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<std::uint16_t>(port_));
    ::inet_pton(AF_INET, "127.0.0.1", &peer.sin_addr);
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

RefusingPort::RefusingPort() {
    // The socket stays bound for the object's lifetime to keep the port number occupied.
    fd_ = BoundSocket("127.0.0.1", 0, port_);
}

RefusingPort::~RefusingPort() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

} // namespace brenmar::test
