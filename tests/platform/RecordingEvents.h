#pragma once

#include "platform/ClientSocket.h"

#include <functional>
#include <string>
#include <vector>

namespace brenmar::test {

// Records the socket's events in order, as the exchange would meet them: the query goes out at
// the connect event and every read event takes the received text.
class RecordingEvents : public SocketEvents {
  public:
    explicit RecordingEvents(ClientSocket& socket, Text query = "example.jp\r\n")
        : socket_(socket), query_(std::move(query)) {
        socket_.setEvents(this);
    }

    std::vector<std::string> events;
    Text received;
    int reads = 0;
    Text addressAtConnect;
    // Leave the error code as it came, so that the socket raises ESocketError.
    bool keepErrorCode = false;
    // Runs in place of sending the query at the connect event.
    std::function<void()> onConnect;
    std::function<void()> onConnecting;

    void CSLookup() override { events.push_back("lookup"); }
    void CSConnecting() override {
        events.push_back("connecting");
        if (onConnecting) {
            onConnecting();
        }
    }
    void CSConnect() override {
        events.push_back(socket_.active() ? "connect active" : "connect inactive");
        addressAtConnect = socket_.remoteAddress();
        if (onConnect) {
            onConnect();
        } else {
            socket_.sendText(query_);
        }
    }
    // Consecutive reads are one entry: how the reply is split is not the point of the order.
    void CSRead() override {
        ++reads;
        received += socket_.receiveText();
        if (events.empty() || events.back() != "read") {
            events.push_back("read");
        }
    }
    void CSDisconnect() override {
        events.push_back(socket_.active() ? "disconnect active" : "disconnect inactive");
    }
    void CSError(ErrorEvent kind, int& errorCode) override {
        events.push_back("error " + std::to_string(static_cast<int>(kind)) + " " +
                         std::to_string(errorCode));
        if (!keepErrorCode) {
            errorCode = 0;
        }
    }

    bool ended() const {
        return !events.empty() &&
               (events.back().rfind("disconnect", 0) == 0 || events.back().rfind("error", 0) == 0);
    }

  private:
    ClientSocket& socket_;
    Text query_;
};

} // namespace brenmar::test
