#include "whois/NoMatchList.h"

#include <optional>

namespace brenmar {
namespace {

constexpr TextView NoMatch = "No match!!";
constexpr TextView ListHeading = "Reference: WHOIS servers of RIRs";
constexpr TextView EntryWord = "WHOIS";
constexpr std::size_t MostEntryIndent = 4;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

TextView Trimmed(TextView line) {
    while (!line.empty() && IsBlank(line.back())) {
        line.remove_suffix(1);
    }
    while (!line.empty() && IsBlank(line.front())) {
        line.remove_prefix(1);
    }
    return line;
}

bool IsHostByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-';
}

bool IsNameByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// "  APNIC WHOIS(whois.apnic.net)": a name of letters and digits, "WHOIS", an optional blank,
// the host in parentheses, blanks to the line's end.
std::optional<Referral> ParseEntry(TextView line) {
    std::size_t at = 0;
    while (at < line.size() && line[at] == ' ') {
        ++at;
    }
    const std::size_t nameBegin = at;
    while (at < line.size() && IsNameByte(line[at])) {
        ++at;
    }
    if (nameBegin > MostEntryIndent || at == nameBegin || at >= line.size() || line[at] != ' ') {
        return std::nullopt;
    }
    ++at;
    if (line.substr(at, EntryWord.size()) != EntryWord) {
        return std::nullopt;
    }
    at += EntryWord.size();
    if (at < line.size() && line[at] == ' ') {
        ++at;
    }
    if (at >= line.size() || line[at] != '(') {
        return std::nullopt;
    }
    Referral referral;
    referral.hostBegin = ++at;
    while (at < line.size() && IsHostByte(line[at])) {
        ++at;
    }
    referral.hostEnd = at;
    const TextView host = line.substr(referral.hostBegin, at - referral.hostBegin);
    if (host.empty() || host.front() == '.' || host.front() == '-' || at >= line.size() ||
        line[at] != ')' || !Trimmed(line.substr(at + 1)).empty() ||
        referral.hostEnd > Referral::MostShownBytes) {
        return std::nullopt;
    }
    referral.host = Text(host);
    return referral;
}

} // namespace

std::vector<PaneReferral> FindNoMatchList(TextView reply) {
    enum class Seen { Nothing, NoMatch, Heading };
    Seen seen = Seen::Nothing;
    std::vector<PaneReferral> list;
    std::size_t begin = 0;
    for (std::size_t line = 0; begin <= reply.size(); ++line) {
        const std::size_t lf = reply.find('\n', begin);
        const std::size_t end = lf == TextView::npos ? reply.size() : lf;
        TextView text = reply.substr(begin, end - begin);
        if (text.ends_with('\r')) {
            text.remove_suffix(1);
        }
        if (seen == Seen::Heading) {
            std::optional<Referral> entry = ParseEntry(text);
            if (!entry) {
                return list;
            }
            list.push_back({line, std::move(*entry)});
        } else if (Trimmed(text) == NoMatch) {
            seen = Seen::NoMatch;
        } else if (seen == Seen::NoMatch && Trimmed(text) == ListHeading) {
            seen = Seen::Heading;
        }
        if (lf == TextView::npos) {
            break;
        }
        begin = lf + 1;
    }
    return list;
}

} // namespace brenmar
