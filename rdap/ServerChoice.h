#pragma once

#include <string>
#include <string_view>

namespace brenmar {

// What the server box's text asks for: an RDAP service by its base URL, the RDAP service that
// IANA's bootstrap registry names for the query, the program's own choice of where to ask
// (自動), or a whois server on port 43.
struct ServerChoice {
    enum class Kind { Whois, RdapBaseUrl, RdapBootstrap, Auto };
    Kind kind = Kind::Whois;
    std::string baseUrl;
};

// An https URL (scheme in any case) is an RDAP base URL; "RDAP" in any ASCII case asks the
// bootstrap registry; 自動 (code page 932 8E A9 93 AE) chooses; every other text, byte for byte,
// is a whois host. Blanks count, as they do for a host name.
ServerChoice ChooseServer(std::string_view serverText);

} // namespace brenmar
