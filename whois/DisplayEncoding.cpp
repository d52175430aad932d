#include "whois/DisplayEncoding.h"

#include <cstddef>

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
    std::size_t length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            secondLow = 0xA0;
        } else if (lead == 0xED) {
            secondHigh = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            secondLow = 0x90;
        } else if (lead == 0xF4) {
            secondHigh = 0x8F;
        }
    } else {
        return 0;
    }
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

} // namespace

bool IsWellFormedUtf8(TextView line) {
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t length = SequenceLength(line, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

bool ShowsAsUtf8(TextView line) {
    bool multiByte = false;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t length = SequenceLength(line, at);
        if (length == 0) {
            return false;
        }
        multiByte = multiByte || length > 1;
        at += length;
    }
    return multiByte;
}

} // namespace brenmar
