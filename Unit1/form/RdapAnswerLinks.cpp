#include "Unit1/form/RdapAnswerLinks.h"

#include "Unit1/form/ReplyMarks.h"
#include "Unit1/form/ServerLinks.h"
#include "Unit1/pane/OutputPane.h"
#include "rdap/FollowTarget.h"
#include "whois/NoMatchList.h"
#include "whois/ReplyStarts.h"

#include <algorithm>

namespace brenmar {

RdapAnswerLinks::RdapAnswerLinks(OutputPane& pane, QObject* parent) : QObject(parent), pane_(pane) {
    connect(&pane_, &OutputPane::contentChanged, this,
            [this](const PaneChange& change) { paneChanged(change); });
}

void RdapAnswerLinks::answerBegins() {
    answers_.push_back({LineOfNextAppend(pane_.store()), std::nullopt, {}});
}

void RdapAnswerLinks::answerEnds(const std::vector<AnswerLink>& links) {
    if (answers_.empty() || answers_.back().end) {
        return;
    }
    Answer& answer = answers_.back();
    answer.end = std::max(answer.first, LineOfNextAppend(pane_.store()));
    for (AnswerLink link : links) {
        link.line += answer.first;
        if (link.line < *answer.end) {
            answer.links.push_back(std::move(link));
        }
    }
    // Lines laid out while the answer arrived show its links now.
    pane_.linksChanged();
}

const RdapAnswerLinks::Answer* RdapAnswerLinks::answerAt(std::size_t line) const {
    for (const Answer& answer : answers_) {
        if (line >= answer.first && (!answer.end || line < *answer.end)) {
            return &answer;
        }
    }
    return nullptr;
}

std::optional<PaneLink> RdapAnswerLinks::linkIn(std::size_t line, TextView bytes,
                                                std::size_t replyBegins) const {
    const Answer* answer = answerAt(line);
    if (answer == nullptr) {
        std::size_t firstLine = replyBegins;
        for (const Answer& above : answers_) {
            if (above.end && *above.end <= line) {
                firstLine = std::max(firstLine, *above.end);
            }
        }
        return FindServerLinkAt(pane_.store(), line, bytes, firstLine);
    }
    for (const AnswerLink& link : answer->links) {
        if (link.line != line || link.to > bytes.size() ||
            bytes.substr(link.from, link.to - link.from) != link.target) {
            continue;
        }
        const FollowTarget target = FollowTargetOf(link);
        // A link that is not followed shows as the text it is; Ctrl+J tells why.
        if (!target.refusal.empty()) {
            return std::nullopt;
        }
        return PaneLink{link.from, link.to,
                        link.kind == AnswerLink::Kind::WhoisServer
                            ? "whois://" + target.server + ":43"
                            : target.server};
    }
    return std::nullopt;
}

void RdapAnswerLinks::paneChanged(const PaneChange& change) {
    if (change.cause == PaneChange::Cause::Set) {
        answers_.clear();
        return;
    }
    if (change.cause == PaneChange::Cause::Arrived) {
        return;
    }
    // An edit: lines after it move, links on the lines it replaced go, and the lines below it
    // that a "No match!!" list's entry is told by are read again.
    const std::size_t first = change.firstLine;
    pane_.linksChanged(first + change.linesInserted, NoMatchLinesAbove);
    const std::size_t removedEnd = first + change.linesRemoved;
    const auto moved = [&](std::size_t line) {
        return line < removedEnd ? std::max(line, first)
                                 : line - change.linesRemoved + change.linesInserted;
    };
    for (Answer& answer : answers_) {
        if (answer.first > first) {
            answer.first = moved(answer.first);
        }
        if (answer.end && *answer.end > first) {
            *answer.end = std::max(answer.first, moved(*answer.end));
        }
        std::erase_if(answer.links, [&](const AnswerLink& link) {
            return link.line >= first && link.line < std::max(removedEnd, first + 1);
        });
        for (AnswerLink& link : answer.links) {
            if (link.line >= removedEnd) {
                link.line = link.line - change.linesRemoved + change.linesInserted;
            }
        }
    }
}

} // namespace brenmar
