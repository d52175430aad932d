#pragma once

#include "whois/Text.h"

#include <QString>
#include <QStringView>

#include <cstddef>

namespace brenmar {

// Unicode text decoded from code page 932 bytes.
struct Cp932Decoded {
    QString text;
    // True when UnicodeToCp932(text) gives the bytes back. It is false when a byte sequence is
    // no character (it reads as U+FFFD), or when a character has several codes and the bytes
    // use one that encoding does not choose (NEC row 13 against JIS row 2, the NEC-selected
    // copy of the IBM extensions against the IBM one).
    bool roundTrips = true;
};

// Decodes for reading; never fails. A lead byte with a trail byte is one character, or one
// U+FFFD when the pair has no character; any other byte without a character is one U+FFFD.
Cp932Decoded Cp932ToUnicode(TextView bytes);

// How many bytes the character at bytes[at] takes: two for a lead byte followed by a trail byte,
// one otherwise. Cp932ToUnicode gives exactly one UTF-16 unit for each such character.
std::size_t Cp932CharacterLength(TextView bytes, std::size_t at);

// Encodes what the user sees or types. A character with no code page 932 form becomes "?"; a
// character with several codes gets the one the C library's converter gives for it.
Text UnicodeToCp932(QStringView text);

} // namespace brenmar
