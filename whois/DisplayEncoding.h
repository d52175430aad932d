#pragma once

#include "whois/Text.h"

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

inline DisplayEncoding DisplayEncodingOf(TextView line) {
    return ShowsAsUtf8(line) ? DisplayEncoding::Utf8 : DisplayEncoding::Cp932;
}

} // namespace brenmar
