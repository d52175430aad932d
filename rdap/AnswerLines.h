#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace brenmar {

// An RDAP answer (RFC 9083) as lines of UTF-8 text that read like a whois reply, with Japanese
// labels: object class, handle, names, status, events, entities by role with their vCard,
// nameservers, DNSSEC, remarks and notices, links and redactions (RFC 9537). A member the
// renderer has no label for is shown as its path and value, so nothing of the answer is left out.
// Nothing when `json` is not a JSON object (or nests deeper than the renderer follows).
// A server the answer names in its structure, shown at [from, to) of line `line`: a related
// link to another RDAP service, or the answer's port43 member as a whois server.
struct AnswerLink {
    std::size_t line;
    std::size_t from, to;
    enum class Kind { RdapService, WhoisServer } kind;
    std::string target;
};
struct RenderedAnswer {
    bool readable = false;
    // Why the answer does not read, when it does not.
    std::string problem;
    std::vector<std::string> lines;
    std::vector<AnswerLink> links;
};
// Stops early, with what it has, once `*cancelled` is set.
RenderedAnswer RenderRdapAnswer(std::string_view json,
                                const std::atomic<bool>* cancelled = nullptr);

} // namespace brenmar
