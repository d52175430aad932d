#include "platform/SocketHostName.h"

namespace brenmar {

namespace {

bool IsLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

unsigned char AsciiLower(unsigned char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

} // namespace

bool SameHostName(TextView left, TextView right) {
    if (left.size() != right.size()) {
        return false;
    }
    bool trailByte = false;
    for (std::size_t i = 0; i < left.size(); ++i) {
        const auto a = static_cast<unsigned char>(left[i]);
        const auto b = static_cast<unsigned char>(right[i]);
        if (trailByte) {
            if (a != b) {
                return false;
            }
            trailByte = false;
        } else {
            if (AsciiLower(a) != AsciiLower(b)) {
                return false;
            }
            trailByte = IsLeadByte(a);
        }
    }
    return true;
}

} // namespace brenmar
