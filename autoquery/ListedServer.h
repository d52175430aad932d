#pragma once

#include "rdap/BootstrapSet.h"
#include "rdap/RdapQuery.h"
#include "whois/ReplyStarts.h"

#include <optional>
#include <vector>

namespace brenmar {

// Which of the servers a "No match!!" list names (FindNoMatchList) to ask about `query`: the
// registry whose RDAP service IANA's bootstrap registry names for the address or AS number, as
// its whois host (rdap.apnic.net and whois.apnic.net share apnic.net), else the first listed.
// `query` is null when the query text reads as none. Nothing for an empty list.
std::optional<Referral> ChooseListedServer(const std::vector<PaneReferral>& listed,
                                           const RdapQuery* query, const BootstrapSet& bootstrap);

} // namespace brenmar
