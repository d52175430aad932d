#include "rdap/IpPrefix.h"

#include <arpa/inet.h>

#include <charconv>
#include <string>

namespace brenmar {

bool IpPrefix::contains(const IpPrefix& other) const {
    if (v6 != other.v6 || other.length < length) {
        return false;
    }
    // Whole bytes first, then the leading bits of the byte the prefix ends in.
    const std::size_t whole = static_cast<std::size_t>(length / 8);
    const std::size_t start = v6 ? 0 : 12;
    for (std::size_t i = start; i < start + whole; ++i) {
        if (bytes[i] != other.bytes[i]) {
            return false;
        }
    }
    const int bits = length % 8;
    if (bits == 0) {
        return true;
    }
    const auto mask = static_cast<std::uint8_t>(0xFF << (8 - bits));
    return (bytes[start + whole] & mask) == (other.bytes[start + whole] & mask);
}

std::optional<IpPrefix> ParseIpPrefix(std::string_view text) {
    IpPrefix prefix;
    const std::size_t slash = text.find('/');
    const std::string address(text.substr(0, slash));
    // inet_pton reads up to a NUL: what follows one must not pass unseen.
    if (text.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    prefix.v6 = address.find(':') != std::string::npos;
    const int maxLength = prefix.v6 ? 128 : 32;
    void* target = prefix.v6 ? prefix.bytes.data() : prefix.bytes.data() + 12;
    if (::inet_pton(prefix.v6 ? AF_INET6 : AF_INET, address.c_str(), target) != 1) {
        return std::nullopt;
    }
    prefix.length = maxLength;
    if (slash != std::string_view::npos) {
        const std::string_view digits = text.substr(slash + 1);
        // Digits only: from_chars would take a sign, so "/-0" would pass as a length.
        if (digits.find_first_not_of("0123456789") != std::string_view::npos) {
            return std::nullopt;
        }
        const char* end = digits.data() + digits.size();
        const auto [stop, error] = std::from_chars(digits.data(), end, prefix.length);
        if (digits.empty() || digits.size() > 3 || error != std::errc{} || stop != end ||
            prefix.length < 0 || prefix.length > maxLength) {
            return std::nullopt;
        }
    }
    return prefix;
}

} // namespace brenmar
