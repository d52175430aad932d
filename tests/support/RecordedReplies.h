#pragma once

#include "text/Text.h"

namespace brenmar::test {

// The bytes of a recorded registry reply under tests/data/whois-replies. A missing or
// unreadable recording throws, so that the test using it fails rather than compare nothing.
Text RecordedReply(const char* name);

} // namespace brenmar::test
