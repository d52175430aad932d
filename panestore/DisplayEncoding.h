#pragma once

#include "text/Text.h"

#include <cstddef>

namespace brenmar {

// The encoding in which a pane line is shown. The line's bytes never change; only what the
// screen shows of them does.
enum class DisplayEncoding { Cp932, Utf8 };

// True when the whole line is well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF) and holds at least one multi-byte sequence. Servers that switched to UTF-8 send such
// lines; a code page 932 line almost never is one.
bool ShowsAsUtf8(TextView line);
// True when the whole line is well-formed UTF-8, plain ASCII included.
bool IsWellFormedUtf8(TextView line);
// The length of the UTF-8 sequence that `lead` begins: 1 to 4, or 0 for a byte that begins
// none (a continuation byte, C0, C1, F5 to FF). Its second byte may still rule it out.
std::size_t Utf8SequenceLength(unsigned char lead);

} // namespace brenmar
