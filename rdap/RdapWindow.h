#pragma once

#include "rdap/AnswerLines.h"
#include "whois/ExchangeWindow.h"

#include <string>
#include <vector>

namespace brenmar {

// What the RDAP exchange uses of the main window beyond what the whois exchange uses.
class RdapWindow : public ExchangeWindow {
  public:
    // The query box's text as UTF-8.
    virtual std::string queryUtf8() const = 0;
    // The answer's own lines begin with the next appended line: no text of them names a server.
    virtual void rdapAnswerBegins() = 0;
    // The answer's lines are all there, or it was stopped: the links its structure names, their
    // line counted from its first.
    virtual void rdapAnswerEnds(const std::vector<AnswerLink>& links) = 0;
};

} // namespace brenmar
