#pragma once

#include "text/Text.h"

#include <string>
#include <string_view>

namespace brenmar {

// The characters of UTF-16 text; a surrogate without its partner reads as U+FFFD.
std::u32string CodePointsOf(std::u16string_view text);

// The UTF-8 bytes of characters; anything that is no character (a surrogate, above U+10FFFF)
// is written as U+FFFD.
Text Utf8Of(std::u32string_view characters);

} // namespace brenmar
