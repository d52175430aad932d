#include "rdap/FollowTarget.h"

#include "rdap/RelatedLink.h"

#include <algorithm>

namespace brenmar {
namespace {

// The target as the status bar may show it: a byte that is no printable ASCII is a "?".
std::string Shown(const std::string& target) {
    std::string shown = target;
    for (char& c : shown) {
        if (c < 0x21 || c > 0x7E) {
            c = '?';
        }
    }
    return shown;
}

bool PrintableAscii(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

bool HostName(const std::string& text) {
    return !text.empty() && text.front() != '-' && text.front() != '.' &&
           std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.';
           });
}

bool HasUserInfo(const std::string& url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos) {
        return false;
    }
    const std::size_t authorityEnd = url.find_first_of("/?#", scheme + 3);
    const std::string authority = url.substr(scheme + 3, authorityEnd - (scheme + 3));
    return authority.find('@') != std::string::npos;
}

} // namespace

FollowTarget FollowTargetOf(const AnswerLink& link) {
    const std::string shown = Shown(link.target);
    if (link.kind == AnswerLink::Kind::WhoisServer) {
        if (!HostName(link.target)) {
            return {{}, "照会先 " + shown + " は whois サーバーの名前ではないため問い合わせません"};
        }
        return {link.target, {}};
    }
    if (!PrintableAscii(link.target)) {
        return {{}, "照会先 " + shown + " は URL として使えない文字を含むため問い合わせません"};
    }
    if (HasUserInfo(link.target)) {
        return {
            {},
            "照会先 " + shown +
                " はユーザー情報 (@ の前の部分) を含み、別のサーバーに見えるため問い合わせません"};
    }
    if (const std::optional<std::string> base = RdapBaseUrl(link.target)) {
        return {*base, {}};
    }
    return {{}, "照会先 " + shown + " は https の RDAP の問い合わせではないため問い合わせません"};
}

std::optional<FollowTarget> ChooseFollowTarget(const std::vector<AnswerLink>& links) {
    for (const AnswerLink::Kind kind :
         {AnswerLink::Kind::RdapService, AnswerLink::Kind::WhoisServer}) {
        const auto found = std::find_if(links.begin(), links.end(), [kind](const AnswerLink& link) {
            return link.kind == kind;
        });
        if (found != links.end()) {
            return FollowTargetOf(*found);
        }
    }
    return std::nullopt;
}

} // namespace brenmar
