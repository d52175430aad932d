#pragma once

#include "text/Text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace brenmar::bench {

// A whois-like ISO-2022-JP reply of about `bytes` bytes in CR LF lines of about `lineLength`
// bytes: a short ASCII label, then one or two runs of hiragana, katakana and level-1 kanji.
// The same arguments always give the same bytes.
inline Text MakeJapaneseReply(std::size_t bytes, std::size_t lineLength) {
    std::uint32_t seed = 2463534242u;
    const auto next = [&seed](std::uint32_t range) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed % range;
    };
    const auto jisCharacter = [&next](Text& out) {
        const std::uint32_t kind = next(8);
        std::uint32_t row = 0x30 + next(0x4F - 0x30);
        std::uint32_t cellCount = 94;
        if (kind == 0) {
            row = 0x24;
            cellCount = 0x73 - 0x20;
        } else if (kind == 1) {
            row = 0x25;
            cellCount = 0x76 - 0x20;
        }
        out.push_back(static_cast<char>(row));
        out.push_back(static_cast<char>(0x21 + next(cellCount)));
    };
    Text reply;
    reply.reserve(bytes + lineLength * 2);
    while (reply.size() < bytes) {
        const std::size_t target = lineLength / 2 + next(static_cast<std::uint32_t>(lineLength));
        const std::size_t runs = 1 + next(2);
        // Label, escapes, the ASCII between two runs and CR LF.
        const std::size_t overhead = 4 + runs * 6 + (runs - 1) * 4 + 2;
        const std::size_t pairsPerRun =
            std::max<std::size_t>(1, (target > overhead ? target - overhead : 0) / 2 / runs);
        reply.append(next(2) == 0 ? "a. [" : "    ");
        for (std::size_t run = 0; run < runs; ++run) {
            if (run > 0) {
                reply.append(" 3F ");
            }
            reply.append("\x1B$B");
            for (std::size_t pair = 0; pair < pairsPerRun; ++pair) {
                jisCharacter(reply);
            }
            reply.append("\x1B(B");
        }
        reply.append("\r\n");
    }
    return reply;
}

} // namespace brenmar::bench
