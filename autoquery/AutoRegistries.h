#pragma once

#include "rdap/BootstrapRegistry.h"
#include "rdap/IpPrefix.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brenmar {

// The tables 自動 reads beside IANA's bootstrap registry, each a plain text file of
// tab-separated fields, "#" starting a comment line:
//   tld-whois.txt        TLD (A-label)  whois host           from IANA's root zone database
//   rdap-supplement.txt  TLD            RDAP base URL  source  date checked
//   jpnic-space.txt      ipv4|ipv6|asn  prefix or range  source
class AutoRegistries {
  public:
    static constexpr const char* TldWhoisFile = "tld-whois.txt";
    static constexpr const char* SupplementFile = "rdap-supplement.txt";
    static constexpr const char* JpnicSpaceFile = "jpnic-space.txt";

    // Reads the three files in `folder`. A file that is missing or a line that does not read
    // leaves a message in problems(); the rest is used.
    static AutoRegistries Load(const std::string& folder);
    // The same from the files' texts.
    static AutoRegistries Parse(std::string_view tldWhois, std::string_view supplement,
                                std::string_view jpnicSpace);

    // The whois host of the TLD (its A-label, any ASCII case), or nothing.
    std::optional<std::string> whoisForTld(std::string_view tld) const;
    // The RDAP service the supplement names for the TLD, or nothing.
    std::optional<RdapService> rdapForTld(std::string_view tld) const;
    // Whether JPNIC administers the address or prefix, or the AS number.
    bool inJpnicSpace(const IpPrefix& prefix) const;
    bool inJpnicSpace(std::uint32_t autnum) const;

    const std::vector<std::string>& problems() const { return problems_; }

  private:
    struct AsRange {
        std::uint32_t first;
        std::uint32_t last;
    };

    std::unordered_map<std::string, std::string> tldWhois_;
    std::unordered_map<std::string, std::string> supplement_;
    std::vector<IpPrefix> jpnicPrefixes_;
    std::vector<AsRange> jpnicRanges_;
    std::vector<std::string> problems_;
};

} // namespace brenmar
