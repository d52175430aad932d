#pragma once

#include <string>

namespace brenmar {

// The application's title: the executable's file name without its folder and without
// everything from its first "."; every letter after the first in small letters.
std::string ApplicationTitle(const std::string& executablePath);

// The error display's text: the message, with "." added when it is not empty and its last
// character is greater than "." in byte order (any non-ASCII character is, in code page 932).
std::string ErrorDisplayText(const std::string& utf8Message);

} // namespace brenmar
