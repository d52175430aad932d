#include "rdap/RelatedLink.h"

#include "text/Cp932Text.h"

#include <algorithm>
#include <array>

namespace brenmar {
namespace {

// Whether `path` (after the object type's "/") is one object's name: a single non-empty
// segment, or for "ip/" an address and optionally its prefix length.
bool IsObjectPath(std::string_view type, std::string_view path) {
    const auto segments = std::count(path.begin(), path.end(), '/') + 1;
    const bool emptySegment = path.empty() || path.back() == '/' || path.find("//") != path.npos;
    return !emptySegment && (segments == 1 || (type == "ip/" && segments == 2));
}

} // namespace

std::optional<std::string> RdapBaseUrl(std::string_view href) {
    // Only https: the server box takes an https URL as an RDAP service, and the transport never
    // goes to http.
    constexpr std::string_view Https = "https://";
    if (!StartsWithIgnoringAsciiCase(href, Https)) {
        return std::nullopt;
    }
    const std::size_t authority = Https.size();
    if (href.find_first_of("?# \t") != href.npos) {
        return std::nullopt;
    }
    const std::size_t pathStart = href.find('/', authority);
    if (pathStart == href.npos || pathStart == authority) {
        return std::nullopt;
    }
    static constexpr std::array<std::string_view, 5> Types = {"domain/", "nameserver/", "entity/",
                                                              "autnum/", "ip/"};
    // The object path is the last one in the address: a base URL may itself hold such a word.
    std::optional<std::size_t> best;
    for (const std::string_view type : Types) {
        for (std::size_t at = href.find(type, pathStart); at != href.npos;
             at = href.find(type, at + 1)) {
            if (href[at - 1] == '/' && IsObjectPath(type, href.substr(at + type.size())) &&
                (!best || at > *best)) {
                best = at;
            }
        }
    }
    if (!best) {
        return std::nullopt;
    }
    return std::string(href.substr(0, *best));
}

} // namespace brenmar
