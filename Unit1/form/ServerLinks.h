#pragma once

#include "Unit1/pane/PaneLink.h"
#include "text/Text.h"
#include "whois/Referral.h"

#include <optional>

namespace brenmar {

// The servers that a whois reply's lines name, as the pane's links: a referral (FindReferral),
// shown over the host name, and led back to the server to ask when the user follows it. (An RDAP
// answer's links come from its structure: RdapAnswerLinks.)
//
// A link's target names the server as a referral does: the RDAP service's base URL, or the
// host and port with "whois://" or "rwhois://" before them as the line wrote it.
std::optional<PaneLink> FindServerLinkInLine(TextView line);
// The server a link found by FindServerLinkInLine names.
Referral ServerOfLink(const PaneLink& link);

} // namespace brenmar
