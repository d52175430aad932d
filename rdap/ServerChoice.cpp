#include "rdap/ServerChoice.h"

#include "text/Cp932Text.h"

namespace brenmar {

ServerChoice ChooseServer(std::string_view serverText) {
    constexpr std::string_view Https = "https://";
    if (serverText.size() > Https.size() && StartsWithIgnoringAsciiCase(serverText, Https)) {
        return {ServerChoice::Kind::RdapBaseUrl, std::string(serverText)};
    }
    if (SameIgnoringAsciiCase(serverText, "rdap")) {
        return {ServerChoice::Kind::RdapBootstrap, {}};
    }
    if (serverText == "\x8e\xa9\x93\xae") {
        return {ServerChoice::Kind::Auto, {}};
    }
    return {};
}

} // namespace brenmar
