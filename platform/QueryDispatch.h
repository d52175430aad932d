#pragma once

#include "platform/RdapExchange.h"
#include "servers/ServerList.h"
#include "whois/ExchangeWindow.h"
#include "whois/WhoisExchange.h"

namespace brenmar {

// The one place that chooses between the exchanges: the server box's text asks an RDAP service
// (an https URL, or "RDAP" for IANA's bootstrap registry) or, for every other text, the whois
// server of that name on port 43, by the whois exchange exactly as always.
class QueryDispatch {
  public:
    QueryDispatch(ExchangeWindow& window, WhoisExchange& whois, RdapExchange& rdap,
                  const ServerListItems& servers)
        : window_(window), whois_(whois), rdap_(rdap), servers_(servers) {}

    // Starts a query by the server box's text. A query of the other kind still running is
    // stopped first, so that two answers never mix in the pane.
    void start();
    // Escape: ends whichever query runs.
    void stop();

  private:
    ExchangeWindow& window_;
    WhoisExchange& whois_;
    RdapExchange& rdap_;
    const ServerListItems& servers_;
};

} // namespace brenmar
