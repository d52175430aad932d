#include "panestore/DisplayEncoding.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace brenmar {
namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence that starts at line[at], or 0 when there is none.
// The narrower second-byte ranges after E0, ED, F0 and F4 shut out overlong forms, surrogates
// and code points above U+10FFFF.
std::size_t SequenceLength(TextView line, std::size_t at) {
    const auto lead = static_cast<unsigned char>(line[at]);
    const std::size_t length = Utf8SequenceLength(lead);
    if (length <= 1) {
        return length;
    }
    const unsigned char secondLow = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char secondHigh = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (line.size() - at < length) {
        return 0;
    }
    const auto second = static_cast<unsigned char>(line[at + 1]);
    if (second < secondLow || second > secondHigh) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!IsContinuation(static_cast<unsigned char>(line[at + i]))) {
            return 0;
        }
    }
    return length;
}

// Where the run of ASCII bytes from line[at] ends. Registry replies are mostly ASCII, so eight
// bytes are checked at once: none of them has its top bit set.
std::size_t AsciiRunEnd(TextView line, std::size_t at) {
    constexpr std::uint64_t TopBits = 0x8080808080808080;
    for (std::uint64_t word = 0; line.size() - at >= sizeof word; at += sizeof word) {
        std::memcpy(&word, line.data() + at, sizeof word);
        if ((word & TopBits) != 0) {
            break;
        }
    }
    while (at < line.size() && static_cast<unsigned char>(line[at]) < 0x80) {
        ++at;
    }
    return at;
}

} // namespace

std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    return lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
}

bool IsWellFormedUtf8(TextView line) {
    for (std::size_t at = AsciiRunEnd(line, 0); at < line.size(); at = AsciiRunEnd(line, at)) {
        const std::size_t length = SequenceLength(line, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

bool ShowsAsUtf8(TextView line) {
    return AsciiRunEnd(line, 0) < line.size() && IsWellFormedUtf8(line);
}

} // namespace brenmar
