#pragma once

#include "whois/Text.h"

namespace brenmar {

// Whether two host texts name the same host for the socket: equal bytes, except that the ASCII
// letters a to z match their capitals. The second byte of a double-byte character is no
// letter, so it must match exactly.
bool SameHostName(TextView left, TextView right);

} // namespace brenmar
