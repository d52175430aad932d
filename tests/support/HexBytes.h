#pragma once

#include "text/Text.h"

#include <cstdio>
#include <string>

namespace brenmar::test {

// Bytes written as hexadecimal pairs separated by blanks, such as "1B 24 42".
inline Text Hex(TextView pairs) {
    Text bytes;
    unsigned value = 0;
    int digits = 0;
    for (const char c : pairs) {
        if (c == ' ') {
            continue;
        }
        const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value * 16 + static_cast<unsigned>(digit);
        if (++digits == 2) {
            bytes.push_back(static_cast<char>(value));
            value = 0;
            digits = 0;
        }
    }
    return bytes;
}

// The reverse of Hex, so that failures show bytes as they are written in the tables.
inline std::string ToHex(TextView bytes) {
    std::string pairs;
    for (const char c : bytes) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(c));
        if (!pairs.empty()) {
            pairs.push_back(' ');
        }
        pairs.append(pair);
    }
    return pairs;
}

} // namespace brenmar::test
