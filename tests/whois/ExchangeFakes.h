#pragma once

#include "panestore/PaneText.h"
#include "platform/Exceptions.h"
#include "whois/ExchangeWindow.h"
#include "whois/SocketApi.h"
#include "whois/WhoisExchange.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace brenmar::test {

// Every call the exchange makes on the window and the socket, in order, as readable entries.
using CallLog = std::vector<std::string>;

class FakeWindow : public ExchangeWindow {
  public:
    explicit FakeWindow(CallLog& log) : log_(log) {}

    Text query;
    Text server;
    std::vector<std::vector<Text>> lineEvents;
    std::vector<Text> sentQueries;
    PaneText pane;

    Text queryText() const override { return query; }
    Text serverText() const override { return server; }
    void setStatusText(const std::string& utf8) override { log_.push_back("status:" + utf8); }
    void appendLines(const std::vector<Text>& lines) override {
        log_.push_back("lines:" + std::to_string(lines.size()));
        lineEvents.push_back(lines);
        for (const auto& line : lines) {
            pane.appendLine(line);
        }
    }

    void querySent(const Text& sent) override { sentQueries.push_back(sent); }
    void replyEnded(ReplyEnd how) override { ends.push_back(how); }
    std::vector<ReplyEnd> ends;

    std::vector<Text> allLines() const {
        std::vector<Text> lines;
        for (const auto& event : lineEvents) {
            lines.insert(lines.end(), event.begin(), event.end());
        }
        return lines;
    }

  private:
    CallLog& log_;
};

// Raises the lookup event inside setActive as the real socket does; everything else is scripted.
class FakeSocket : public ClientSocketApi {
  public:
    explicit FakeSocket(CallLog& log) : log_(log) {}

    SocketEvents* events = nullptr;
    bool refuseHost = false;
    Text address = "192.0.2.7";
    std::deque<Text> arrivals;
    std::function<void()> onSend;
    bool running = false;

    void setHost(const Text& host) override {
        if (refuseHost) {
            throw ESocketError("使用中のソケットは値を変更できません");
        }
        log_.push_back("host:" + host);
    }
    void setPort(int port) override { log_.push_back("port:" + std::to_string(port)); }
    void setActive(bool active) override {
        log_.push_back(active ? "active:true" : "active:false");
        if (active) {
            running = true;
        }
        if (active && events != nullptr) {
            events->CSLookup();
        }
    }
    bool active() const override { return false; }
    bool attemptRunning() const override { return running; }
    void abort() override {
        log_.push_back("abort");
        running = false;
    }
    void sendText(const Text& bytes) override {
        log_.push_back("send:" + bytes);
        if (onSend) {
            onSend();
        }
    }
    Text remoteAddress() const override { return address; }
    Text receiveText() override {
        if (arrivals.empty()) {
            return {};
        }
        Text bytes = std::move(arrivals.front());
        arrivals.pop_front();
        return bytes;
    }

  private:
    CallLog& log_;
};

// An exchange wired to the two fakes.
struct ExchangeRig {
    CallLog log;
    FakeWindow window{log};
    FakeSocket socket{log};
    WhoisExchange exchange{window, socket};

    ExchangeRig() { socket.events = &exchange; }

    // One read event per piece, in order.
    void receive(const std::vector<Text>& pieces) {
        for (const auto& piece : pieces) {
            socket.arrivals.push_back(piece);
            exchange.CSRead();
        }
    }
};

} // namespace brenmar::test
