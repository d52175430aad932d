#pragma once

#include "whois/Text.h"

#include <optional>
#include <string_view>

namespace brenmar {

// The code page 932 bytes of characters, by the C library's converter, so that each character
// gets the code the rest of the program writes for it; nothing when a character has no code.
std::optional<Text> Cp932Of(std::u32string_view characters);

} // namespace brenmar
