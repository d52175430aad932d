#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace brenmar {

// An IPv4 or IPv6 address with a prefix length: 192.0.2.0/24, 2001:db8::/32, or an address
// alone, which is its own full-length prefix. IPv4 is kept in the last four bytes.
struct IpPrefix {
    bool v6 = false;
    std::array<std::uint8_t, 16> bytes{};
    int length = 0;

    // True when `other` lies inside this prefix: same family, at least as long, same leading bits.
    bool contains(const IpPrefix& other) const;
    bool operator==(const IpPrefix&) const = default;
};

// The prefix written in `text` (no blanks), or nothing when it is no address of either family
// or its length is out of range.
std::optional<IpPrefix> ParseIpPrefix(std::string_view text);

} // namespace brenmar
