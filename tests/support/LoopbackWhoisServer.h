#pragma once

#include "text/Text.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace brenmar::test {

// One step of what the server does with the connection it accepts.
struct ServerStep {
    enum class Kind { ReadQuery, Send, Pause, WaitForRelease };
    Kind kind;
    Text bytes;
    int milliseconds = 0;
};
ServerStep ReadQuery();
ServerStep Send(Text bytes);
ServerStep Pause(int milliseconds);
// Waits until the test calls release(); each release lets one such step pass.
ServerStep WaitForRelease();

// The reply sent in pieces of `size` bytes after the query, with `pauseMs` after each piece.
std::vector<ServerStep> ReplyInPieces(TextView reply, std::size_t size, int pauseMs = 0);

// How the server ends the connection after its steps: an orderly close, or a reset (linger 0).
enum class ServerEnd { Close, Reset };

// Where the server listens. A query always goes to port 43, so a server for the windows takes
// that port on a loopback address it allots itself (binding it needs root); the socket tests
// name the port and take one the kernel picks on 127.0.0.1. Either way no two servers of tests
// running at the same time can meet.
enum class ServerPort { KernelPicked, Whois };

// Whether this process may bind port 43 of loopback (root may).
bool WhoisPortCanBeBound();

// A whois server on a thread of its own, on loopback, serving one connection by a script.
// Every wait is bounded, so a test that goes wrong fails instead of hanging.
class LoopbackWhoisServer {
  public:
    explicit LoopbackWhoisServer(std::vector<ServerStep> script, ServerEnd end = ServerEnd::Close,
                                 ServerPort where = ServerPort::KernelPicked);
    ~LoopbackWhoisServer();
    LoopbackWhoisServer(const LoopbackWhoisServer&) = delete;
    LoopbackWhoisServer& operator=(const LoopbackWhoisServer&) = delete;

    // False where the port cannot be bound (port 43 as a user who is not root).
    bool listening() const { return listener_ >= 0; }
    const std::string& address() const { return address_; }
    int port() const { return port_; }
    // The bytes read by ReadQuery: everything up to and including the first CR LF.
    Text query() const;
    int accepted() const { return accepted_; }
    std::size_t bytesSent() const { return bytesSent_; }
    bool done() const { return done_; }
    // True when the client closed its end while the server waited for release.
    bool sawClientClose() const { return sawClientClose_; }
    void release();

  private:
    void serve();
    bool waitReadable(int fd);
    bool readQuery(int fd);
    bool sendAll(int fd, const Text& bytes);
    void waitForRelease(int fd);

    std::vector<ServerStep> script_;
    ServerEnd end_;
    int listener_ = -1;
    std::string address_;
    int port_ = 0;
    mutable std::mutex lock_;
    std::condition_variable released_;
    int releases_ = 0;
    Text query_;
    std::atomic<int> accepted_{0};
    std::atomic<std::size_t> bytesSent_{0};
    std::atomic<bool> done_{false};
    std::atomic<bool> sawClientClose_{false};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A loopback port whose connects stay pending: its listener's accept queue is full, so the
// kernel drops further connection requests.
class StalledListener {
  public:
    StalledListener();
    ~StalledListener();
    int port() const { return port_; }

  private:
    int listener_ = -1;
    int filler_ = -1;
    int port_ = 0;
};

// A loopback port that refuses connections: bound, never listening.
class RefusingPort {
  public:
    explicit RefusingPort(ServerPort where = ServerPort::KernelPicked);
    ~RefusingPort();
    bool bound() const { return fd_ >= 0; }
    const std::string& address() const { return address_; }
    int port() const { return port_; }

  private:
    int fd_ = -1;
    std::string address_;
    int port_ = 0;
};

} // namespace brenmar::test
