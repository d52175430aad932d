#pragma once

#include <string>

namespace brenmar {

// The error display's text: the message, with "." added when it is not empty and its last
// character is greater than "." in byte order (any non-ASCII character is, in code page 932).
std::string ErrorDisplayText(const std::string& utf8Message);

} // namespace brenmar
