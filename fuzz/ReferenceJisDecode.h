#pragma once

// A second, deliberately plain decoder of ISO-2022-JP runs, written straight from the rules with
// 1-based positions as they are stated, so that the fuzzer finds wrong results in the fast one.

#include "text/Text.h"

#include <cstdint>

namespace brenmar::reference {

inline std::uint16_t JisToSjis(unsigned hi, unsigned lo) {
    if (hi < 0x21 || hi > 0x7F || lo < 0x21 || lo > 0x7E) {
        return 0;
    }
    unsigned trail;
    if (hi % 2 == 1) {
        trail = lo <= 0x5F ? lo + 0x1F : lo + 0x20;
    } else {
        trail = lo + 0x7E;
    }
    unsigned lead = (hi - 0x21) / 2 + 0x81;
    if (lead > 0x9F) {
        lead += 0x40;
    }
    return static_cast<std::uint16_t>(lead * 256 + trail);
}

inline Text DecodeJisText(TextView text) {
    Text s(text);
    Text r;
    auto at = [&s](std::size_t position) { return static_cast<unsigned char>(s[position - 1]); };
    for (;;) {
        const std::size_t found = s.find("\x1b\x24");
        if (found == Text::npos) {
            return r + s;
        }
        r += s.substr(0, found);
        const std::size_t p = found + 1;
        std::size_t i = p + 3;
        for (;;) {
            if (i > s.size() || at(i) == 0x1B || i == s.size()) {
                break;
            }
            const std::uint16_t code = JisToSjis(at(i), at(i + 1));
            r += static_cast<char>(code >> 8);
            r += static_cast<char>(code & 0xFF);
            i += 2;
        }
        s = i + 3 > s.size() ? Text() : s.substr(i + 3 - 1);
    }
}

} // namespace brenmar::reference
