#include "whois/ReplyStarts.h"

#include "text/Cp932Text.h"

#include <algorithm>

namespace brenmar {
namespace {

constexpr TextView LineBreak = "\r\n";

} // namespace

void ReplyStarts::mark(std::size_t line) {
    const auto at = std::lower_bound(lines_.begin(), lines_.end(), line);
    if (at == lines_.end() || *at != line) {
        lines_.insert(at, line);
    }
}

void ReplyStarts::unmark(std::size_t line) {
    const auto at = std::lower_bound(lines_.begin(), lines_.end(), line);
    if (at != lines_.end() && *at == line) {
        lines_.erase(at);
    }
}

void ReplyStarts::splice(std::size_t first, std::size_t removed, std::size_t inserted) {
    for (std::size_t& line : lines_) {
        line = LineAfterSplice(line, first, removed, inserted);
    }
    // Marks of removed lines may now share a line.
    lines_.erase(std::unique(lines_.begin(), lines_.end()), lines_.end());
}

std::size_t LineAfterSplice(std::size_t line, std::size_t first, std::size_t removed,
                            std::size_t inserted) {
    if (line < first || (line == first && inserted > 0)) {
        return line;
    }
    return line < first + removed ? first + inserted : line - removed + inserted;
}

std::optional<std::size_t> ReplyStarts::newest() const {
    if (lines_.empty()) {
        return std::nullopt;
    }
    return lines_.back();
}

std::optional<std::size_t> ReplyStarts::before(std::size_t line) const {
    const auto at = std::lower_bound(lines_.begin(), lines_.end(), line);
    if (at == lines_.begin()) {
        return std::nullopt;
    }
    return *std::prev(at);
}

std::optional<std::size_t> ReplyStarts::after(std::size_t line) const {
    const auto at = std::upper_bound(lines_.begin(), lines_.end(), line);
    if (at == lines_.end()) {
        return std::nullopt;
    }
    return *at;
}

std::size_t LineOfNextAppend(TextView paneText, std::size_t lineCount) {
    const bool endsOpen = !paneText.empty() && !paneText.ends_with(LineBreak);
    return endsOpen ? lineCount : lineCount - 1;
}

std::optional<PaneReferral> LastReferral(TextView paneText, std::size_t fromLine,
                                         ReferralFinder find, TextView answeredBy) {
    std::size_t begin = 0;
    for (std::size_t line = 0; line < fromLine; ++line) {
        const std::size_t end = paneText.find(LineBreak, begin);
        if (end == TextView::npos) {
            return std::nullopt;
        }
        begin = end + LineBreak.size();
    }
    std::optional<PaneReferral> last;
    for (std::size_t line = fromLine;; ++line) {
        const std::size_t end = std::min(paneText.find(LineBreak, begin), paneText.size());
        if (std::optional<Referral> found = find(paneText.substr(begin, end - begin));
            found && (answeredBy.empty() || !SameIgnoringAsciiCase(found->host, answeredBy))) {
            last = PaneReferral{line, std::move(*found)};
        }
        if (end == paneText.size()) {
            return last;
        }
        begin = end + LineBreak.size();
    }
}

} // namespace brenmar
