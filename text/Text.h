#pragma once

#include <string>
#include <string_view>

namespace brenmar {

// Bytes of code page 932 with an explicit length. Any byte value may occur, 0x00 included,
// so a Text is never treated as a C string.
using Text = std::string;
using TextView = std::string_view;

} // namespace brenmar
