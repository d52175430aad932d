#pragma once

#include <stdexcept>
#include <string>

namespace brenmar {

// A query text that names no RDAP object, or a bootstrap file that cannot be read; the message
// is the Japanese text the window shows.
class RdapError : public std::runtime_error {
  public:
    explicit RdapError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace brenmar
