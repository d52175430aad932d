#pragma once

#include "text/Text.h"
#include "whois/ExchangeWindow.h"
#include "whois/ReceiveBuffer.h"
#include "whois/SocketApi.h"

#include <optional>
#include <vector>

namespace brenmar {

// One whois exchange at a time over a client socket, with the receive buffer that cuts the
// reply into lines. The window owns it, starts and stops its queries and forwards the socket's
// events to it.
class WhoisExchange : public SocketEvents {
  public:
    static constexpr int WhoisPort = 43;

    WhoisExchange(ExchangeWindow& window, ClientSocketApi& socket);

    // The start request: a query still running is stopped (as by Stop), then host from the
    // server text, port 43, activate.
    void start();
    // The same for `host` with `query` as the query line, for a server the program chose.
    void start(const Text& host, const Text& query);
    // Ends a query that is looking up, connecting or receiving; does nothing when none runs.
    void Stop();

    void CSLookup() override;
    void CSConnecting() override;
    void CSConnect() override;
    void CSRead() override;
    void CSDisconnect() override;
    void CSError(ErrorEvent kind, int& errorCode) override;

    // Bytes received after the last LF so far.
    TextView pendingBytes() const;

  private:
    void showStatus(const std::string& utf8);
    // Shows the bytes after the reply's last LF as its last line; the buffer is then empty. A
    // reply under way ends `how`.
    void endReply(ReplyEnd how);

    ExchangeWindow& window_;
    ClientSocketApi& socket_;
    ReceiveBuffer receiveBuffer_;
    // The lines of the read event being handled. Kept from one read event to the next while a
    // reply arrives, so that a flood of short lines does not ask for a new list every time.
    std::vector<Text> readLines_;
    // Set once the exchange has shown an error: nothing it shows later may make the failure
    // look like a complete reply.
    bool errorShown_ = false;
    // The query line of a start for a chosen server, sent in place of the query box's text.
    std::optional<Text> chosenQuery_;
    // From the query line's going out until its reply ends.
    bool replyRunning_ = false;
};

} // namespace brenmar
