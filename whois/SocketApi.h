#pragma once

#include "text/Text.h"

namespace brenmar {

// The kinds of a socket error event, in the order and with the values the exchange knows.
enum class ErrorEvent {
    General = 0,
    Send = 1,
    Receive = 2,
    Connect = 3,
    Disconnect = 4,
    Accept = 5
};

// What a client socket reports. Handlers run on the GUI thread, one at a time.
class SocketEvents {
  public:
    virtual ~SocketEvents() = default;
    virtual void CSLookup() = 0;
    virtual void CSConnecting() = 0;
    virtual void CSConnect() = 0;
    virtual void CSRead() = 0;
    virtual void CSDisconnect() = 0;
    // errorCode is a Windows Sockets error number; a handler that leaves it non-zero makes the
    // socket raise ESocketError.
    virtual void CSError(ErrorEvent kind, int& errorCode) = 0;
};

// What the exchange calls on the client socket.
class ClientSocketApi {
  public:
    virtual ~ClientSocketApi() = default;
    // Equal text (ASCII case ignored) changes nothing; a different one while active throws
    // ESocketError "使用中のソケットは値を変更できません".
    virtual void setHost(const Text& host) = 0;
    virtual void setPort(int port) = 0;
    // true starts a new attempt (raising CSLookup before it returns) unless already active.
    virtual void setActive(bool active) = 0;
    virtual bool active() const = 0;
    // True from the start of an attempt (lookup, connect) until its connection has ended.
    virtual bool attemptRunning() const = 0;
    // Ends the running attempt or connection at once and closes it; no further event of it
    // reaches a handler.
    virtual void abort() = 0;
    virtual void sendText(const Text& bytes) = 0;
    // Dotted IPv4 address of the peer, empty when not connected.
    virtual Text remoteAddress() const = 0;
    // Every byte arrived and not yet taken; never waits.
    virtual Text receiveText() = 0;
};

} // namespace brenmar
