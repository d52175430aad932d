#pragma once

#include "whois/ExchangeWindow.h"
#include "whois/ReceiveBuffer.h"
#include "whois/SocketApi.h"
#include "whois/Text.h"

namespace brenmar {

// One whois exchange at a time over a client socket, with the receive buffer that cuts the
// reply into lines. The window owns it and forwards its key press and socket events to it.
class WhoisExchange : public SocketEvents {
  public:
    static constexpr int WhoisPort = 43;

    WhoisExchange(ExchangeWindow& window, ClientSocketApi& socket);

    // Enter (13) is swallowed (key set to 0) and starts a query; any other key passes.
    void InputDataKeyPress(char& key);
    // The start request: host from the server text, port 43, activate.
    void ToolButton11Click();

    void CSLookup() override;
    void CSConnecting() override;
    void CSConnect() override;
    void CSRead() override;
    void CSDisconnect() override;
    void CSError(ErrorEvent kind, int& errorCode) override;

    // Bytes received after the last LF so far.
    TextView pendingBytes() const;

  private:
    ExchangeWindow& window_;
    ClientSocketApi& socket_;
    // Serves every query of the window's lifetime: a reply's bytes after its last LF begin the
    // first line of the next reply.
    ReceiveBuffer receiveBuffer_;
};

} // namespace brenmar
