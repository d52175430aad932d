#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brenmar {

// An RDAP answer (RFC 9083) as lines of UTF-8 text that read like a whois reply, with Japanese
// labels: object class, handle, names, status, events, entities by role with their vCard,
// nameservers, DNSSEC, remarks and notices, links and redactions (RFC 9537). A member the
// renderer has no label for is shown as its path and value, so nothing of the answer is left out.
// Nothing when `json` is not a JSON object (or nests deeper than the renderer follows).
struct RenderedAnswer {
    bool readable = false;
    std::vector<std::string> lines;
};
RenderedAnswer RenderRdapAnswer(std::string_view json);

} // namespace brenmar
