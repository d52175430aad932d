#pragma once

#include "rdap/IpPrefix.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brenmar {

// The service an RDAP query is sent to: its base URL, and whether it is https.
struct RdapService {
    std::string baseUrl;
    bool https = true;
    bool operator==(const RdapService&) const = default;
};

// One of IANA's four RDAP bootstrap files (RFC 9224), read for matching.
class BootstrapRegistry {
  public:
    enum class Kind { Dns, Ipv4, Ipv6, Asn };

    // Reads the JSON text of a bootstrap file of `kind`. `name` names the file in the message
    // of the RdapError thrown when the text is no such file: not JSON, no "services" array, an
    // entry or a URL list of the wrong shape, an entry that is no TLD, prefix or AS range of
    // the kind, or a row without an http or https URL.
    static BootstrapRegistry Parse(std::string_view json, Kind kind, const std::string& name);

    Kind kind() const { return kind_; }
    const std::string& publication() const { return publication_; }

    // The service for a domain's A-label form: its last label, matched exactly, ASCII case
    // ignored.
    std::optional<RdapService> matchDomain(std::string_view aLabel) const;
    // The service whose prefix is the longest that holds `prefix`.
    std::optional<RdapService> matchIp(const IpPrefix& prefix) const;
    // The service whose range holds `number`.
    std::optional<RdapService> matchAutnum(std::uint32_t number) const;

  private:
    struct Prefix {
        IpPrefix prefix;
        std::size_t service;
    };
    struct Range {
        std::uint32_t first;
        std::uint32_t last;
        std::size_t service;
    };

    Kind kind_ = Kind::Dns;
    std::string publication_;
    // One a row: its https URL where it lists one, else its first http URL.
    std::vector<RdapService> services_;
    std::unordered_map<std::string, std::size_t> tlds_;
    // Longest first, so the first that holds a query is the longest match.
    std::vector<Prefix> prefixes_;
    // By their first number.
    std::vector<Range> ranges_;
};

} // namespace brenmar
