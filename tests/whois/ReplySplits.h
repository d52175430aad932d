#pragma once

#include "text/Text.h"

#include "tests/support/HexBytes.h"

#include <cstddef>
#include <string>
#include <vector>

namespace brenmar::test {

// Ways of delivering one reply in read events: cut once at every point (empty pieces at either
// end included), and one byte per event with an empty event after each byte.
inline std::vector<std::vector<Text>> SplitsOf(TextView reply) {
    std::vector<std::vector<Text>> splits;
    for (std::size_t at = 0; at <= reply.size(); ++at) {
        splits.push_back({Text(reply.substr(0, at)), Text(reply.substr(at))});
    }
    std::vector<Text> bytes;
    for (const char c : reply) {
        bytes.push_back(Text(1, c));
        bytes.push_back({});
    }
    splits.push_back(bytes);
    return splits;
}

// Every cut into three pieces; only for short replies.
inline std::vector<std::vector<Text>> ThreeWaySplitsOf(TextView reply) {
    std::vector<std::vector<Text>> splits;
    for (std::size_t first = 0; first <= reply.size(); ++first) {
        for (std::size_t second = first; second <= reply.size(); ++second) {
            splits.push_back({Text(reply.substr(0, first)),
                              Text(reply.substr(first, second - first)),
                              Text(reply.substr(second))});
        }
    }
    return splits;
}

// The pieces in hexadecimal, separated by "|", for failure messages.
inline std::string DescribePieces(const std::vector<Text>& pieces) {
    std::string text;
    for (const auto& piece : pieces) {
        text.append(text.empty() ? "" : " | ").append(ToHex(piece));
    }
    return text;
}

} // namespace brenmar::test
