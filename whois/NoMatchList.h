#pragma once

#include "text/Text.h"
#include "whois/ReplyStarts.h"

#include <functional>
#include <optional>
#include <vector>

namespace brenmar {

// The regional registries' whois servers that JPNIC's whois lists when an address or AS number
// is not in its database:
//
//   No match!!
//
//   Reference: WHOIS servers of RIRs
//     APNIC WHOIS(whois.apnic.net)
//     ARIN WHOIS(whois.arin.net)
//
// An entry is a name, "WHOIS", then the host in parentheses, indented by at most four blanks; no
// line of a list is longer than what the pane shows of a line. The entries follow the heading, at
// most MostListedServers of them, and the heading follows the "No match!!" line with at most
// MostBlankLinesBeforeHeading blank lines between: so whether a line is an entry is known from a
// bounded number of lines above it. The list ends at the first line that is no entry.
inline constexpr std::size_t MostListedServers = 16;
inline constexpr std::size_t MostBlankLinesBeforeHeading = 2;
// How many lines above an entry tell that it is one: an edit there may make or unmake it.
inline constexpr std::size_t NoMatchLinesAbove =
    MostListedServers + MostBlankLinesBeforeHeading + 1;

// Line `index` of a reply (a CR at its end allowed); what it returns need only stay valid until
// the next call.
using ReplyLineReader = std::function<TextView(std::size_t index)>;

// The entry that line `line` of a reply holds, when the line is an entry of such a list, or none.
// Lines above it are read through `lineAt`, never above `firstLine` (where the reply begins) and
// never more than NoMatchLinesAbove of them.
std::optional<Referral> NoMatchEntryAt(std::size_t line, std::size_t firstLine,
                                       const ReplyLineReader& lineAt);

// Each entry of the first such list in `reply` (lines separated by CR LF or LF), in order, with
// the index of its line; none for any other reply.
std::vector<PaneReferral> FindNoMatchList(TextView reply);

} // namespace brenmar
