#include "text/Cp932Text.h"

namespace brenmar {

namespace {

unsigned char AsciiLower(unsigned char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

} // namespace

bool IsCp932LeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool IsCp932TrailByte(unsigned char byte) {
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

bool SameIgnoringAsciiCase(TextView a, TextView b) {
    if (a.size() != b.size()) {
        return false;
    }
    // Equal lead bytes keep both texts on the same character boundaries.
    bool trailByte = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (trailByte) {
            if (x != y) {
                return false;
            }
            trailByte = false;
        } else {
            if (AsciiLower(x) != AsciiLower(y)) {
                return false;
            }
            trailByte = IsCp932LeadByte(x);
        }
    }
    return true;
}

bool StartsWithIgnoringAsciiCase(TextView text, TextView prefix) {
    return text.size() >= prefix.size() &&
           SameIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

} // namespace brenmar
