#pragma once

#include "rdap/AnswerLines.h"

#include <optional>
#include <string>
#include <vector>

namespace brenmar {

// Where following a link of an RDAP answer goes: the text for the server box (an RDAP service's
// base URL, or a whois host), or why the link is not followed (UTF-8, for the status bar).
struct FollowTarget {
    std::string server;
    std::string refusal;
};

// One link as the window follows it. An RDAP link is followed only as an https lookup address
// without user info (`https://name@host/` reads as another host than it asks); a whois server
// only as a host name.
FollowTarget FollowTargetOf(const AnswerLink& link);

// What Ctrl+J follows in an answer: the first related RDAP service it links to, else its whois
// server; nothing when it names neither.
std::optional<FollowTarget> ChooseFollowTarget(const std::vector<AnswerLink>& links);

} // namespace brenmar
