#include "rdap/ServerChoice.h"

#include <algorithm>

namespace brenmar {
namespace {

bool EqualsIgnoringAsciiCase(std::string_view text, std::string_view lower) {
    return text.size() == lower.size() &&
           std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a + 32) : a) == b;
           });
}

} // namespace

ServerChoice ChooseServer(std::string_view serverText) {
    constexpr std::string_view Https = "https://";
    if (serverText.size() > Https.size() &&
        EqualsIgnoringAsciiCase(serverText.substr(0, Https.size()), Https)) {
        return {ServerChoice::Kind::RdapBaseUrl, std::string(serverText)};
    }
    if (EqualsIgnoringAsciiCase(serverText, "rdap")) {
        return {ServerChoice::Kind::RdapBootstrap, {}};
    }
    return {};
}

} // namespace brenmar
