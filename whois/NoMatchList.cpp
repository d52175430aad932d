#include "whois/NoMatchList.h"

#include <array>
#include <optional>

namespace brenmar {
namespace {

constexpr TextView NoMatch = "No match!!";
constexpr TextView ListHeading = "Reference: WHOIS servers of RIRs";
constexpr TextView EntryWord = "WHOIS";
constexpr std::size_t MostEntryIndent = 4;
// The lines NoMatchEntryAt reads: the entry's and those above it.
constexpr std::size_t MostLinesRead = NoMatchLinesAbove + 1;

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

// The line without the CR that may end it, or none for one longer than the pane shows.
std::optional<TextView> Shown(TextView line) {
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    if (line.size() > Referral::MostShownBytes) {
        return std::nullopt;
    }
    return line;
}

// "  APNIC WHOIS(whois.apnic.net)": a name of letters and digits, "WHOIS", an optional blank,
// the host in parentheses, blanks to the line's end.
std::optional<Referral> ParseEntry(std::optional<TextView> shown) {
    if (!shown) {
        return std::nullopt;
    }
    const TextView line = *shown;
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
        line[at] != ')' || !Trimmed(line.substr(at + 1)).empty()) {
        return std::nullopt;
    }
    referral.host = Text(host);
    return referral;
}

} // namespace

std::optional<Referral> NoMatchEntryAt(std::size_t line, std::size_t firstLine,
                                       const ReplyLineReader& lineAt) {
    std::optional<Referral> entry = ParseEntry(Shown(lineAt(line)));
    if (!entry) {
        return std::nullopt;
    }
    // Up over the entries above it to the heading, then over blank lines to "No match!!".
    std::size_t at = line;
    std::size_t entries = 1;
    for (;;) {
        if (at == firstLine) {
            return std::nullopt;
        }
        const std::optional<TextView> above = Shown(lineAt(--at));
        if (above && Trimmed(*above) == ListHeading) {
            break;
        }
        if (++entries > MostListedServers || !ParseEntry(above)) {
            return std::nullopt;
        }
    }
    for (std::size_t blanks = 0; at > firstLine && blanks <= MostBlankLinesBeforeHeading;
         ++blanks) {
        const std::optional<TextView> above = Shown(lineAt(--at));
        if (!above) {
            return std::nullopt;
        }
        if (Trimmed(*above) == NoMatch) {
            return entry;
        }
        if (!Trimmed(*above).empty()) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::vector<PaneReferral> FindNoMatchList(TextView reply) {
    // The lines NoMatchEntryAt may read above the one it is asked about.
    std::array<TextView, MostLinesRead> recent;
    const ReplyLineReader lineAt = [&recent](std::size_t index) {
        return recent[index % MostLinesRead];
    };
    std::vector<PaneReferral> list;
    // Only the lines a heading's list can reach are looked up: a reply of many lines that read as
    // entries costs no more than any other.
    std::optional<std::size_t> lastHeading;
    std::size_t begin = 0;
    for (std::size_t line = 0; begin <= reply.size(); ++line) {
        const std::size_t lf = reply.find('\n', begin);
        const std::size_t end = lf == TextView::npos ? reply.size() : lf;
        const TextView text = reply.substr(begin, end - begin);
        recent[line % MostLinesRead] = text;
        std::optional<Referral> entry;
        if (lastHeading && line - *lastHeading <= MostListedServers) {
            entry = NoMatchEntryAt(line, 0, lineAt);
        }
        if (entry) {
            list.push_back({line, std::move(*entry)});
        } else if (!list.empty()) {
            return list;
        }
        if (Trimmed(text) == ListHeading) {
            lastHeading = line;
        }
        if (lf == TextView::npos) {
            break;
        }
        begin = lf + 1;
    }
    return list;
}

} // namespace brenmar
