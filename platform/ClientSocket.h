#pragma once

#include "platform/SocketLookup.h"
#include "platform/WinsockErrors.h"
#include "whois/SocketApi.h"

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <string>

class QSocketNotifier;

namespace brenmar {

// Non-blocking TCP client standing in for the class library's socket component: IPv4 name
// lookup off the GUI thread, connect to the first address, events delivered on the GUI thread
// through GuardEvent, Windows Sockets error numbers.
//
// A start request while an earlier attempt still looks up or connects abandons that attempt:
// none of its events reaches the handlers. An error that ends an established connection
// releases it, so that the next start request begins a new exchange.
class ClientSocket : public QObject, public ClientSocketApi {
    Q_OBJECT
  public:
    explicit ClientSocket(QObject* parent = nullptr);
    // Closes any connection without raising an event.
    ~ClientSocket() override;
    void setEvents(SocketEvents* events);

    void setHost(const Text& host) override;
    void setPort(int port) override;
    void setActive(bool active) override;
    bool active() const override;
    bool attemptRunning() const override;
    void abort() override;
    void sendText(const Text& bytes) override;
    Text remoteAddress() const override;
    Text receiveText() override;

  signals:
    // What went wrong, in plain Japanese with the server and port, as each failure is raised;
    // a failure that ends in an exception carries the same text first in its message.
    void errorDescribed(const QString& text);

  private:
    enum class Phase { Idle, LookingUp, Connecting, Connected };

    void startAttempt();
    void abandonAttempt();
    void lookupFinished(unsigned attempt, const LookupResult& result);
    void connectTo(std::uint32_t ipv4Address);
    void connected();
    void connectFailed(int winsockError);
    void failBeforeConnect(int winsockError, const char* callName, SocketStage stage);
    void readableNotified();
    void writableNotified();
    void peerClosed();
    void flushUnsent();
    void closeWithError(ErrorEvent kind, int winsockError);
    void raiseError(ErrorEvent kind, int winsockError, SocketStage stage);
    // Tells what happened and gives the message of the exception that reports it.
    std::string described(const std::string& readable, const std::string& technical);
    std::string described(int winsockError, SocketStage stage, const char* callName);
    void notify(void (SocketEvents::*handler)());

    SocketEvents* events_ = nullptr;
    Text host_;
    int port_ = 0;
    Phase phase_ = Phase::Idle;
    // Counts attempts; a result or notification of an earlier attempt is dropped.
    unsigned attempt_ = 0;
    int fd_ = -1;
    QSocketNotifier* readNotifier_ = nullptr;
    QSocketNotifier* writeNotifier_ = nullptr;
    // Bytes of sendText that the kernel did not take yet, from unsentFrom_ on; they go out
    // when the socket is writable.
    Text unsent_;
    std::size_t unsentFrom_ = 0;
    HostLookup lookup_;
};

} // namespace brenmar
