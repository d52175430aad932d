#include "rdap/RdapQuery.h"

#include "rdap/RdapError.h"

#include <idn2.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <memory>

namespace brenmar {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The ideographic space (U+3000) that a Japanese input method types counts as a blank too.
constexpr std::string_view IdeographicSpace = "\xE3\x80\x80";

std::string_view Trimmed(std::string_view text) {
    for (;;) {
        if (!text.empty() && IsBlank(text.front())) {
            text.remove_prefix(1);
        } else if (text.starts_with(IdeographicSpace)) {
            text.remove_prefix(IdeographicSpace.size());
        } else if (!text.empty() && IsBlank(text.back())) {
            text.remove_suffix(1);
        } else if (text.ends_with(IdeographicSpace)) {
            text.remove_suffix(IdeographicSpace.size());
        } else {
            return text;
        }
    }
}

// The dots IDNA maps to a full stop: the ideographic full stop (U+3002), the full-width full
// stop (U+FF0E) and the half-width ideographic full stop (U+FF61).
bool HasLabelSeparator(std::string_view text) {
    return text.find('.') != std::string_view::npos ||
           text.find("\xE3\x80\x82") != std::string_view::npos ||
           text.find("\xEF\xBC\x8E") != std::string_view::npos ||
           text.find("\xEF\xBD\xA1") != std::string_view::npos;
}

// Well-formed UTF-8 (RFC 3629): no overlong form, no surrogate, nothing past U+10FFFF.
bool IsUtf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead < 0x80) {
            ++at;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (at + length > text.size()) {
            return false;
        }
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) {
                return false;
            }
        }
        at += length;
    }
    return true;
}

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// RFC 3986's unreserved characters stay; every other byte becomes %XX.
std::string PercentEncoded(std::string_view segment) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : segment) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += Hex[byte >> 4];
            out += Hex[byte & 0x0F];
        }
    }
    return out;
}

// Letters, digits and hyphens in labels of 1 to 63 characters.
bool IsLdhName(std::string_view name) {
    std::size_t label = 0;
    for (const char c : name) {
        if (c == '.') {
            if (label == 0) {
                return false;
            }
            label = 0;
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') {
            if (++label > 63) {
                return false;
            }
        } else {
            return false;
        }
    }
    return label > 0;
}

struct FreeIdn2 {
    void operator()(char* p) const { idn2_free(p); }
};
using Idn2String = std::unique_ptr<char, FreeIdn2>;

RdapQuery DomainQuery(std::string_view name) {
    std::string input(name);
    if (input.size() > 1 && input.back() == '.') {
        input.pop_back();
    }
    // IDNA's mapping would quietly drop some ASCII (a blank, a slash): a name holds none but these.
    for (const char c : input) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80 && !std::isalnum(byte) && c != '-' && c != '.') {
            throw RdapError("ドメイン名として正しくありません: 使えない文字 '" + std::string(1, c) +
                            "' があります");
        }
    }
    char* converted = nullptr;
    const int status =
        idn2_to_ascii_8z(input.c_str(), &converted,
                         IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL | IDN2_USE_STD3_ASCII_RULES);
    const Idn2String aLabels(converted);
    if (status != IDN2_OK) {
        throw RdapError("ドメイン名として正しくありません: " + std::string(idn2_strerror(status)));
    }
    RdapQuery query;
    query.kind = RdapQuery::Kind::Domain;
    query.aLabel = aLabels.get();
    std::transform(query.aLabel.begin(), query.aLabel.end(), query.aLabel.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; });
    if (query.aLabel.find("xn--") != std::string::npos) {
        char* unicode = nullptr;
        if (idn2_to_unicode_8z8z(query.aLabel.c_str(), &unicode, 0) == IDN2_OK) {
            query.uLabel = Idn2String(unicode).get();
        }
    }
    if (!IsLdhName(query.aLabel)) {
        throw RdapError("ドメイン名として正しくありません: 空のラベルか使えない文字があります");
    }
    query.path = "domain/" + PercentEncoded(query.aLabel);
    return query;
}

} // namespace

RdapQuery ParseRdapQuery(std::string_view utf8, bool baseUrlGiven) {
    // A NUL would end the text where a C function reads it and pass the rest unseen.
    if (utf8.find('\0') != std::string_view::npos) {
        throw RdapError("検索データに NUL 文字があります");
    }
    // U+FFFD is what a byte of no code page 932 character decodes to.
    if (!IsUtf8(utf8) || utf8.find("\xEF\xBF\xBD") != std::string_view::npos) {
        throw RdapError("検索データの文字が読めません（UTF-8 でもシフト JIS でもありません）");
    }
    const std::string_view text = Trimmed(utf8);
    if (text.empty()) {
        throw RdapError("検索データが空です");
    }
    RdapQuery query;
    if (const auto prefix = ParseIpPrefix(text)) {
        query.kind = RdapQuery::Kind::Ip;
        query.prefix = *prefix;
        query.path = "ip/" + PercentEncoded(text.substr(0, text.find('/')));
        if (text.find('/') != std::string_view::npos) {
            query.path += "/" + std::to_string(prefix->length);
        }
        return query;
    }
    std::string_view digits = text;
    if (text.size() > 2 && (text[0] == 'A' || text[0] == 'a') &&
        (text[1] == 'S' || text[1] == 's')) {
        digits.remove_prefix(2);
    }
    if (AllDigits(digits)) {
        unsigned long long number = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (error != std::errc{} || end != digits.data() + digits.size() ||
            number > 0xFFFFFFFFULL) {
            throw RdapError("AS 番号は 0 から 4294967295 までです");
        }
        query.kind = RdapQuery::Kind::Autnum;
        query.autnum = static_cast<std::uint32_t>(number);
        query.path = "autnum/" + std::to_string(query.autnum);
        return query;
    }
    if (HasLabelSeparator(text)) {
        return DomainQuery(text);
    }
    if (!baseUrlGiven) {
        throw RdapError("RDAP で検索できるのは IP アドレス、AS 番号、ドメイン名です"
                        "（ハンドルはサーバー欄に RDAP サービスの URL を入れて検索します）");
    }
    query.kind = RdapQuery::Kind::Entity;
    query.path = "entity/" + PercentEncoded(text);
    return query;
}

std::string RdapRequestUrl(std::string_view base, std::string_view path) {
    std::string url(base);
    if (url.empty() || url.back() != '/') {
        url += '/';
    }
    url += path;
    return url;
}

} // namespace brenmar
