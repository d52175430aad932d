#include "whois/Referral.h"

#include "text/Cp932Text.h"

#include <array>

namespace brenmar {
namespace {

// How the value after a label may name the server.
enum class Value {
    Host,      // a bare host name, or whois:// / rwhois:// before it
    SchemeUrl, // whois://host or rwhois://host only
};

struct Label {
    TextView text;
    Value value;
};

// Each label is compared at the line's start, in any ASCII case.
constexpr std::array<Label, 6> Labels = {{
    {"Registrar WHOIS Server:", Value::Host},
    {"ReferralServer:", Value::SchemeUrl},
    {"Whois Server:", Value::Host},
    {"refer:", Value::Host},
    {"whois:", Value::Host},
    // The whois server the window offers where RDAP names no service, labelled as an RDAP
    // answer labels its port43 (UTF-8, as that line stands in the pane).
    {"whois \xE3\x82\xB5\xE3\x83\xBC\xE3\x83\x90\xE3\x83\xBC:", Value::Host},
}};

// Lines indented further, or by a tab, continue the line above them (the value column of the
// registries' "attribute: value" form): a "whois:" there is part of a remark, no referral. The
// registries that indent their own labels (Verisign's three blanks, an RDAP answer's nested
// objects) indent them less.
constexpr std::size_t MostLabelIndent = 4;

constexpr TextView WhoisScheme = "whois://";
constexpr TextView RWhoisScheme = "rwhois://";
constexpr int HighestPort = 65535;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

bool IsHostByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-';
}

std::size_t SkipBlanks(TextView line, std::size_t at) {
    while (at < line.size() && IsBlank(line[at])) {
        ++at;
    }
    return at;
}

// The port after a colon: decimal digits, 1 to 65535; `at` moves past them.
std::optional<int> ParsePort(TextView line, std::size_t& at) {
    int port = 0;
    const std::size_t first = at;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') {
        port = port * 10 + (line[at] - '0');
        if (port > HighestPort) {
            return std::nullopt;
        }
        ++at;
    }
    if (at == first || port == 0) {
        return std::nullopt;
    }
    return port;
}

// The server named from `at` on: [scheme] host [":" port] ["/"], then blanks to the line's end.
std::optional<Referral> ParseServer(TextView line, std::size_t at, Value value) {
    Referral referral;
    if (StartsWithIgnoringAsciiCase(line.substr(at), WhoisScheme)) {
        referral.scheme = Referral::Scheme::Whois;
        at += WhoisScheme.size();
    } else if (StartsWithIgnoringAsciiCase(line.substr(at), RWhoisScheme)) {
        referral.scheme = Referral::Scheme::RWhois;
        at += RWhoisScheme.size();
    } else if (value == Value::SchemeUrl) {
        return std::nullopt;
    }
    referral.hostBegin = at;
    while (at < line.size() && IsHostByte(line[at])) {
        ++at;
    }
    referral.hostEnd = at;
    const TextView host = line.substr(referral.hostBegin, at - referral.hostBegin);
    // A name starts with a letter or a digit: "-" or "." alone is a placeholder, no server.
    if (host.empty() || host.front() == '.' || host.front() == '-') {
        return std::nullopt;
    }
    if (at < line.size() && line[at] == ':') {
        ++at;
        const std::optional<int> port = ParsePort(line, at);
        if (!port) {
            return std::nullopt;
        }
        referral.port = *port;
    }
    if (referral.scheme != Referral::Scheme::None && at < line.size() && line[at] == '/') {
        ++at;
    }
    if (SkipBlanks(line, at) != line.size()) {
        return std::nullopt;
    }
    // A host the pane does not show (in the hidden rest of a long line) is no link the user saw.
    if (referral.hostEnd > Referral::MostShownBytes) {
        return std::nullopt;
    }
    referral.host = Text(host);
    return referral;
}

} // namespace

std::string Referral::refusalText() const {
    if (scheme == Scheme::RWhois) {
        return "照会先 " + host + " は RWhois サーバーのため問い合わせません";
    }
    if (port != WhoisPort) {
        return "照会先 " + host + " はポート " + std::to_string(port) +
               " を指定しているため問い合わせません";
    }
    return {};
}

std::optional<Referral> FindReferral(TextView line) {
    std::size_t start = 0;
    while (start < line.size() && line[start] == ' ') {
        ++start;
    }
    if (start > MostLabelIndent || (start < line.size() && line[start] == '\t')) {
        return std::nullopt;
    }
    for (const Label& label : Labels) {
        if (StartsWithIgnoringAsciiCase(line.substr(start), label.text)) {
            return ParseServer(line, SkipBlanks(line, start + label.text.size()), label.value);
        }
    }
    return std::nullopt;
}

} // namespace brenmar
