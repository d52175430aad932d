#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace brenmar {

// How a reply ended.
enum class ReplyEnd { Complete, Stopped, Failed };

// What the band above a reply in the pane says: who answered, to what, when, and once it has
// ended how much and how long. Display text only, UTF-8.
struct ReplyHeader {
    // The server as the user named it (a host, an address, an RDAP URL).
    std::string server;
    // Where it was reached, "117.104.133.165:43"; empty when not known.
    std::string reachedAt;
    std::string query;
    // The local time the query went out, "15:30:34".
    std::string sentAt;
    // Once the reply has ended.
    std::optional<ReplyEnd> end;
    std::size_t bytes = 0;
    std::chrono::milliseconds took{0};
    // Where 自動 asked and why ("自動: .jp → whois.jprs.jp"); empty for a server the user chose.
    std::string reason;
};

// "whois.jprs.jp (117.104.133.165:43) · dns.jp · 15:30:34 · 1.2 KB · 0.21 秒", without the size
// and time while the reply arrives, and with why it ended when it did not end as a whole.
std::string FormatReplyHeader(const ReplyHeader& header);

// "512 B", "1.2 KB", "3.0 MB": the size a person reads at a glance, in units of 1024.
std::string FormatByteSize(std::size_t bytes);

} // namespace brenmar
