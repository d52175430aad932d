#pragma once

#include "text/Text.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace brenmar {

// The one conversion between code page 932 and Unicode that the pane, find and the platform
// share, so that what find looks for is exactly what the pane shows. Its mapping is the C
// library's converter's, asked once per code and per character when first needed.

// How many bytes the character at bytes[at] takes: two for a lead byte followed by a trail byte,
// one otherwise. DecodeCp932 gives exactly one UTF-16 unit for each such character.
std::size_t Cp932CharacterLength(TextView bytes, std::size_t at);

// Decodes for reading into `out`, which has room for bytes.size() units, and returns how many it
// wrote; never fails. A lead byte with a trail byte is one character, or one U+FFFD when the pair
// has no character; any other byte without a character is one U+FFFD. `roundTrips` becomes false
// when EncodeCp932 would not give the bytes back: a byte sequence is no character, or a character
// has several codes and the bytes use one that encoding does not choose (NEC row 13 against JIS
// row 2, the NEC-selected copy of the IBM extensions against the IBM one).
std::size_t DecodeCp932(TextView bytes, char16_t* out, bool& roundTrips);

// The characters DecodeCp932 gives, written as UTF-8 from `out` on, which has room for three
// times bytes.size(); returns the end of what it wrote. Runs of ASCII are copied as they are.
char* DecodeCp932AsUtf8(TextView bytes, char* out);

// Encodes what the user sees or types. A character with no code page 932 form becomes "?"; a
// character with several codes gets the one the C library's converter gives for it.
Text EncodeCp932(std::u16string_view text);

// The code page 932 bytes of characters, each with the code EncodeCp932 gives it; nothing when
// a character has no code.
std::optional<Text> Cp932Of(std::u32string_view characters);

} // namespace brenmar
