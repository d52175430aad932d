#pragma once

#include "text/Text.h"

#include <cstddef>
#include <cstdio>
#include <iterator>

namespace brenmar::bench {

// A registry-like reply of at least `bytes` bytes in CR LF lines of about 67 bytes: mostly ASCII
// record lines, with ISO-2022-JP lines and UTF-8 lines among them. The same size always gives
// the same bytes.
inline Text MakeRegistryReply(std::size_t bytes) {
    static constexpr const char* Lines[] = {
        "Domain Name:                EXAMPLE-%07zu.CO.JP\r\n",
        "Registrant Organization:    Example Corporation Holdings International\r\n",
        "Name Server:                ns1.example-hosting-provider.co.jp\r\n",
        "[\x1b$B>uBV\x1b(B]                      Active (2025/03/31) "
        "\x1b$BF|K\\8l\x1b(B\r\n",
        "[\xE7\x8A\xB6\xE6\x85\x8B]                     Connected (2019/03/31) "
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\r\n",
        "Updated Date:               2018-04-01T01:06:23Z (JST +09:00)\r\n",
        "Remarks:   ----------------------------------------------------------------\r\n",
        "Status:                     clientTransferProhibited clientUpdateProhibited\r\n",
    };
    Text reply;
    reply.reserve(bytes + 128);
    char line[160];
    for (std::size_t i = 0; reply.size() < bytes; ++i) {
        const int length = std::snprintf(line, sizeof line, Lines[i % std::size(Lines)], i);
        reply.append(line, static_cast<std::size_t>(length));
    }
    return reply;
}

// A reply of `bytes` bytes of empty lines, CR LF only: the most lines a reply can hold.
inline Text MakeEmptyLinesReply(std::size_t bytes) {
    Text reply;
    reply.reserve(bytes + 1);
    while (reply.size() < bytes) {
        reply += "\r\n";
    }
    return reply;
}

} // namespace brenmar::bench
