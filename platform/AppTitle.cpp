#include "platform/AppTitle.h"

namespace brenmar {

std::string ErrorDisplayText(const std::string& utf8Message) {
    if (utf8Message.empty()) {
        return utf8Message;
    }
    // A byte of 0x80 or above ends a non-ASCII character, whose code page 932 lead byte is above
    // "." as well, so one byte comparison serves both.
    const auto last = static_cast<unsigned char>(utf8Message.back());
    return last > '.' ? utf8Message + "." : utf8Message;
}

} // namespace brenmar
