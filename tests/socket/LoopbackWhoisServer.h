#pragma once

#include "whois/Text.h"

#include <atomic>
#include <condition_variable>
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
ServerStep WaitForRelease();

// How the server ends the connection after its steps: an orderly close, or a reset (linger 0).
enum class ServerEnd { Close, Reset };

// A whois server on a thread of its own, on loopback, serving one connection by a script.
// Every wait is bounded, so a test that goes wrong fails instead of hanging.
class LoopbackWhoisServer {
  public:
    // Port 0 lets the kernel choose.
    explicit LoopbackWhoisServer(std::vector<ServerStep> script, ServerEnd end = ServerEnd::Close,
                                 const char* address = "127.0.0.1", int port = 0);
    ~LoopbackWhoisServer();
    LoopbackWhoisServer(const LoopbackWhoisServer&) = delete;
    LoopbackWhoisServer& operator=(const LoopbackWhoisServer&) = delete;

    bool listening() const { return listener_ >= 0; }
    int port() const { return port_; }
    // The bytes read by ReadQuery: everything up to and including the first CR LF.
    Text query() const;
    int accepted() const { return accepted_; }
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
    int port_ = 0;
    mutable std::mutex lock_;
    std::condition_variable released_;
    bool release_ = false;
    Text query_;
    std::atomic<int> accepted_{0};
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
    RefusingPort();
    ~RefusingPort();
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace brenmar::test
