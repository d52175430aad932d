#pragma once

#include "whois/ExchangeWindow.h"

#include <string>

namespace brenmar {

// What the RDAP exchange uses of the main window beyond what the whois exchange uses.
class RdapWindow : public ExchangeWindow {
  public:
    // The query box's text as UTF-8.
    virtual std::string queryUtf8() const = 0;
};

} // namespace brenmar
