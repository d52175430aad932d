#pragma once

#include <cstddef>
#include <iterator>
#include <string>

namespace brenmar::bench {

// Mostly ASCII record lines with CR LF, as registries send them, mixed with Shift_JIS lines,
// UTF-8 lines and a few lines whose bytes the display cannot give back by itself.
inline std::string MakeReply(std::size_t size) {
    const std::string lines[] = {
        "Domain Name:                 EXAMPLE-0000000.JP\r\n",
        "Registrant Organization:     Example Corporation Holdings International\r\n",
        "Name Server:                 ns1.example-hosting-provider.co.jp\r\n",
        "[\x8F\xF3\x91\xD4]                       Active (2025/03/31) \x93\xFA\x96\x7B\x8C\xEA\r\n",
        "[\xE7\x8A\xB6\xE6\x85\x8B]                       Connected (2019/03/31) "
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\r\n",
        "Updated Date:                2018-04-01T01:06:23Z\r\n",
        "Address:                     IS-105 Reykjav\xEDk \x87\x90 \xED\x40\r\n",
        "Remarks:                     ---------------------------------------------------\r\n",
    };
    std::string reply;
    reply.reserve(size + 128);
    for (std::size_t i = 0; reply.size() < size; ++i) {
        reply += lines[i % std::size(lines)];
    }
    return reply;
}

} // namespace brenmar::bench
