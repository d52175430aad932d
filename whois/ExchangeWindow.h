#pragma once

#include "text/Text.h"
#include "whois/ReplyHeader.h"

#include <vector>

namespace brenmar {

// What the query exchange uses of the main window.
class ExchangeWindow {
  public:
    virtual ~ExchangeWindow() = default;
    virtual Text queryText() const = 0;
    virtual Text serverText() const = 0;
    // Status texts are display-only and never stored or sent, so they travel as UTF-8.
    virtual void setStatusText(const std::string& utf8) = 0;
    // The decoded lines of one read event, in order; the pane appends each by its text model,
    // in one edit operation.
    virtual void appendLines(const std::vector<Text>& lines) = 0;
    // The query line went out: `query` is its bytes without the CR LF. The reply's lines come
    // after this.
    virtual void querySent(const Text& query) = 0;
    // The reply to the query sent last has ended, as a whole, stopped by the user or cut off by
    // an error; its last line is in the pane. The window may then look at it, as a chain of
    // referrals does, and may start the next query from here.
    virtual void replyEnded(ReplyEnd how) = 0;
};

} // namespace brenmar
