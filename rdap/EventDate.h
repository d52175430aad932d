#pragma once

#include <string>
#include <string_view>

namespace brenmar {

// An RFC 3339 date and time as read in Japan, with its UTC form:
// "2019-04-07 10:02:03 JST (2019-04-07T01:02:03Z)"; fractions of a second are dropped. Any other
// text comes back as it is.
std::string JstDate(std::string_view rfc3339);

} // namespace brenmar
