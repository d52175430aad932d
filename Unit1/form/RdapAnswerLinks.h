#pragma once

#include "Unit1/pane/PaneLink.h"
#include "panestore/PaneChange.h"
#include "rdap/AnswerLines.h"

#include <QObject>

#include <cstddef>
#include <optional>
#include <vector>

namespace brenmar {

class OutputPane;

// The pane's lines that RDAP answers wrote, and the links the answers' structure names there.
// On such a line only those links are links: its text is never read for a referral, so a remark
// or a vCard value that reads "whois: evil.example" leads nowhere. Every other line is read as a
// whois reply's (FindServerLinkAt), and never read as such up into an answer's lines. The ranges
// follow the pane's contentChanged as the reply marks do; a link whose bytes an edit changed is no
// longer shown.
class RdapAnswerLinks : public QObject {
  public:
    explicit RdapAnswerLinks(OutputPane& pane, QObject* parent = nullptr);

    // The answer's lines begin with the next appended line, and go on until answerEnds.
    void answerBegins();
    // The answer has all its lines (or was stopped): `links`, their line counted from its first.
    void answerEnds(const std::vector<AnswerLink>& links);
    // The link in line `line` of the pane, whose bytes are `bytes`, in the reply that began at
    // line `replyBegins`.
    std::optional<PaneLink> linkIn(std::size_t line, TextView bytes, std::size_t replyBegins) const;

  private:
    struct Answer {
        std::size_t first = 0;
        // One past its last line; none while it still arrives.
        std::optional<std::size_t> end;
        std::vector<AnswerLink> links;
    };
    void paneChanged(const PaneChange& change);
    const Answer* answerAt(std::size_t line) const;

    OutputPane& pane_;
    std::vector<Answer> answers_;
};

} // namespace brenmar
