#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace brenmar {

// A link taken from the answer's structure, never from text: the registrar's `related` link to
// its RDAP service, or the answer's `port43` whois server.
struct AnswerLink {
    std::size_t line;     // index into lines
    std::size_t from, to; // byte range of the shown target within that line
    enum class Kind { RdapService, WhoisServer } kind;
    std::string target; // the href (RdapService) or the host (WhoisServer)
};

struct RenderedAnswer {
    bool readable = false; // false: `problem` says why; lines then hold the body's text
    std::string problem;   // Japanese, empty when readable
    // UTF-8; no line holds a line break, a control, bidi or format character but as a visible
    // mark, and no line begins inside a value.
    std::vector<std::string> lines;
    std::vector<AnswerLink> links;
};

// An RDAP answer (RFC 9083) as lines of UTF-8 text that read like a whois reply, with Japanese
// labels, each object in its class's fixed order: object class and handle or names; its range;
// status; events (in JST with the UTC form); entities by role, the registrar and the abuse
// contact first, each with its contact card; nameservers; DNSSEC; networks; remarks; links;
// members without a label as their path and value; notices and terms of use last. A redaction
// (RFC 9537) is marked at the field it hides. Text inside a value is only ever shown.
//
// A body that is not JSON, or not an object, is not readable: `problem` says why and the lines
// show the body's text as received. Pure: may run on any thread; `cancelled`, when set, stops it
// early with a problem that says so.
RenderedAnswer RenderRdapAnswer(std::string_view json,
                                const std::atomic<bool>* cancelled = nullptr);

} // namespace brenmar
