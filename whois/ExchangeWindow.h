#pragma once

#include "text/Text.h"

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
    // A reply arrived whole (the server closed, or an RDAP answer came): the window may look
    // at it, as a chain of referrals does.
    virtual void replyEnded() {}
};

} // namespace brenmar
