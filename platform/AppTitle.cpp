#include "platform/AppTitle.h"

#include <cctype>

namespace brenmar {

std::string ApplicationTitle(const std::string& executablePath) {
    std::string name = executablePath.substr(executablePath.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    for (std::size_t i = 1; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte < 0x80) {
            name[i] = static_cast<char>(std::tolower(byte));
        }
    }
    return name;
}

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
