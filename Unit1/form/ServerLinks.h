#pragma once

#include "Unit1/pane/PaneLink.h"
#include "panestore/PaneStore.h"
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
// The link in line `line` of the pane's `store`, whose bytes are `bytes`: a referral, or an
// entry of JPNIC's "No match!!" list (NoMatchEntryAt) in the reply that began at `replyBegins`,
// told from a few lines above it.
std::optional<PaneLink> FindServerLinkAt(const PaneStore& store, std::size_t line, TextView bytes,
                                         std::size_t replyBegins);
// The server a link found by FindServerLinkInLine or FindServerLinkAt names.
Referral ServerOfLink(const PaneLink& link);

} // namespace brenmar
