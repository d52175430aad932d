#pragma once

#include "text/Text.h"
#include "whois/Referral.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace brenmar {

// Where each reply in the pane began: the index of its first line, in ascending order. A text
// store that reports each change as (first line, lines removed, lines inserted) keeps the marks
// on their lines through splice().
class ReplyStarts {
  public:
    // A reply begins at `line`; a mark already there is not doubled, and a mark below one
    // already held is placed in order.
    void mark(std::size_t line);
    // Lines [first, first + removed) were replaced by `inserted` lines. A mark on a line that
    // went moves to the line after the inserted ones; a mark on `first` stays when lines were
    // inserted there (the line was edited, not removed); marks below follow the count.
    void splice(std::size_t first, std::size_t removed, std::size_t inserted);
    // The mark on `line` goes, when there is one.
    void unmark(std::size_t line);
    // Clear: no reply is left in the pane.
    void clear() { lines_.clear(); }

    const std::vector<std::size_t>& lines() const { return lines_; }
    // The start of the newest reply.
    std::optional<std::size_t> newest() const;
    // The nearest start above `line`, and the nearest one below it.
    std::optional<std::size_t> before(std::size_t line) const;
    std::optional<std::size_t> after(std::size_t line) const;

  private:
    std::vector<std::size_t> lines_;
};

// Where a mark on `line` goes when lines [first, first + removed) are replaced by `inserted`
// lines, by the rule of ReplyStarts::splice.
std::size_t LineAfterSplice(std::size_t line, std::size_t first, std::size_t removed,
                            std::size_t inserted);

// The index of the line that the next appended line becomes in a pane of `lineCount` lines:
// the empty line after a final CR LF, or a new line after one that ends open.
std::size_t LineOfNextAppend(TextView paneText, std::size_t lineCount);

// A referral found in the pane, with the index of its line.
struct PaneReferral {
    std::size_t line = 0;
    Referral referral;
    friend bool operator==(const PaneReferral&, const PaneReferral&) = default;
};

// What finds the referral in one line: FindReferral, or a finder that knows more kinds of line.
using ReferralFinder = std::optional<Referral> (*)(TextView line);

// The last referral of the pane's text (lines separated by CR LF) from line `fromLine` on, or
// none: the referral of the newest reply when `fromLine` is where that reply began. A referral
// to `answeredBy`, the server that gave the reply (a registrar naming itself), is passed over:
// asking it again would only repeat the reply.
std::optional<PaneReferral> LastReferral(TextView paneText, std::size_t fromLine,
                                         ReferralFinder find = FindReferral,
                                         TextView answeredBy = {});

} // namespace brenmar
