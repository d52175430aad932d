#pragma once

#include "text/Text.h"

namespace brenmar {

// A byte that starts a double-byte character of code page 932: 0x81 to 0x9F and 0xE0 to 0xFC.
// 0xA0 and 0xFD to 0xFF stand alone.
bool IsCp932LeadByte(unsigned char byte);
// A byte that completes a pair after a lead byte: 0x40 to 0xFC except 0x7F. A lead byte followed
// by any other byte stands alone.
bool IsCp932TrailByte(unsigned char byte);

// Whether two texts are the same when the ASCII letters A to Z count as equal to a to z: the
// rule by which a host name is looked up in the server list and a socket's host is compared.
// Every other byte must match; the second byte of a double-byte character is never folded,
// even where it has the value of an ASCII letter.
// The one such comparison in the program: never the C library's, whose letters follow the locale.
bool SameIgnoringAsciiCase(TextView a, TextView b);
// Whether `text` begins with `prefix` by the same rule.
bool StartsWithIgnoringAsciiCase(TextView text, TextView prefix);

} // namespace brenmar
