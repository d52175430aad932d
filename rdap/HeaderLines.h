#pragma once

#include "rdap/BootstrapRegistry.h"
#include "rdap/RdapQuery.h"

#include <string>
#include <vector>

namespace brenmar {

// The lines an RDAP answer begins with in the pane: the URL asked (and that it is plain http,
// where the bootstrap registry lists no https service), and for a domain with U-labels its
// Unicode form beside the A-labels.
std::vector<std::string> RdapHeaderLines(const std::string& url, bool https,
                                         const RdapQuery& query);

} // namespace brenmar
