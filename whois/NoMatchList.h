#pragma once

#include "text/Text.h"
#include "whois/ReplyStarts.h"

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
// Each entry of the list that follows such a "No match!!" in `reply` (lines separated by CR LF
// or LF), in order, with the index of its line; none for any other reply. An entry is a name,
// "WHOIS", then the host in parentheses, indented by at most four blanks, and its host lies within
// what the pane shows of the line; the list ends at the first line that is no entry.
std::vector<PaneReferral> FindNoMatchList(TextView reply);

} // namespace brenmar
