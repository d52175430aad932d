#include "autoquery/AutoRegistries.h"

#include "text/Exceptions.h"
#include "text/WholeFile.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

namespace brenmar {
namespace {

std::string Lowercase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; });
    return out;
}

// The tab-separated fields of each line that is neither empty nor a comment.
template <typename Row> void EachRow(std::string_view text, Row row) {
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::vector<std::string_view> fields;
        for (std::size_t tab; (tab = line.find('\t')) != std::string_view::npos;) {
            fields.push_back(line.substr(0, tab));
            line.remove_prefix(tab + 1);
        }
        fields.push_back(line);
        row(number, fields);
    }
}

std::optional<std::uint32_t> Number(std::string_view text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string ReadIfThere(const std::string& path, std::vector<std::string>& problems) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        problems.push_back("自動の表 " + path + " がありません");
        return {};
    }
    try {
        return ReadWholeFile(path);
    } catch (const Exception& e) {
        problems.push_back("自動の表 " + path + " が読めません");
        return {};
    }
}

} // namespace

AutoRegistries AutoRegistries::Load(const std::string& folder) {
    std::vector<std::string> problems;
    const std::string tld = ReadIfThere(folder + "/" + TldWhoisFile, problems);
    const std::string supplement = ReadIfThere(folder + "/" + SupplementFile, problems);
    const std::string jpnic = ReadIfThere(folder + "/" + JpnicSpaceFile, problems);
    AutoRegistries registries = Parse(tld, supplement, jpnic);
    registries.problems_.insert(registries.problems_.begin(), problems.begin(), problems.end());
    return registries;
}

AutoRegistries AutoRegistries::Parse(std::string_view tldWhois, std::string_view supplement,
                                     std::string_view jpnicSpace) {
    AutoRegistries registries;
    const auto bad = [&registries](const char* file, std::size_t line) {
        registries.problems_.push_back(std::string("自動の表 ") + file + " の " +
                                       std::to_string(line) + " 行目が読めません");
    };
    EachRow(tldWhois, [&](std::size_t line, const std::vector<std::string_view>& fields) {
        if (fields.size() != 2 || fields[0].empty() || fields[1].empty()) {
            return bad(TldWhoisFile, line);
        }
        registries.tldWhois_.emplace(Lowercase(fields[0]), Lowercase(fields[1]));
    });
    EachRow(supplement, [&](std::size_t line, const std::vector<std::string_view>& fields) {
        if (fields.size() < 2 || fields[0].empty() || !fields[1].starts_with("https://")) {
            return bad(SupplementFile, line);
        }
        registries.supplement_.emplace(Lowercase(fields[0]), std::string(fields[1]));
    });
    EachRow(jpnicSpace, [&](std::size_t line, const std::vector<std::string_view>& fields) {
        if (fields.size() >= 2 && (fields[0] == "ipv4" || fields[0] == "ipv6")) {
            const auto prefix = ParseIpPrefix(fields[1]);
            if (prefix && prefix->v6 == (fields[0] == "ipv6")) {
                registries.jpnicPrefixes_.push_back(*prefix);
                return;
            }
        } else if (fields.size() >= 2 && fields[0] == "asn") {
            const std::size_t dash = fields[1].find('-');
            const auto first = Number(fields[1].substr(0, dash));
            const auto last =
                dash == std::string_view::npos ? first : Number(fields[1].substr(dash + 1));
            if (first && last && *first <= *last) {
                registries.jpnicRanges_.push_back({*first, *last});
                return;
            }
        }
        bad(JpnicSpaceFile, line);
    });
    return registries;
}

std::optional<std::string> AutoRegistries::whoisForTld(std::string_view tld) const {
    if (const auto found = tldWhois_.find(Lowercase(tld)); found != tldWhois_.end()) {
        return found->second;
    }
    return std::nullopt;
}

std::optional<RdapService> AutoRegistries::rdapForTld(std::string_view tld) const {
    if (const auto found = supplement_.find(Lowercase(tld)); found != supplement_.end()) {
        return RdapService{found->second, true};
    }
    return std::nullopt;
}

bool AutoRegistries::inJpnicSpace(const IpPrefix& prefix) const {
    return std::any_of(jpnicPrefixes_.begin(), jpnicPrefixes_.end(),
                       [&prefix](const IpPrefix& block) { return block.contains(prefix); });
}

bool AutoRegistries::inJpnicSpace(std::uint32_t autnum) const {
    return std::any_of(jpnicRanges_.begin(), jpnicRanges_.end(), [autnum](const AsRange& range) {
        return autnum >= range.first && autnum <= range.last;
    });
}

} // namespace brenmar
