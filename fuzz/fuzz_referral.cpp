// Referral recognition on untrusted reply bytes: the input is a pane's text. Every referral
// found names a host that is the bytes of its range in its line, made of host characters only,
// with a port in range; the last one from any line on is one of those. So does every entry of a
// "No match!!" list, on the line it names.
#include "whois/NoMatchList.h"
#include "whois/ReplyStarts.h"

#include <vector>

#include <cstdlib>

namespace {

bool IsHostByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-';
}

void Check(brenmar::TextView line) {
    const auto found = brenmar::FindReferral(line);
    if (!found) {
        return;
    }
    if (found->hostBegin >= found->hostEnd || found->hostEnd > line.size() ||
        line.substr(found->hostBegin, found->hostEnd - found->hostBegin) != found->host ||
        found->port < 1 || found->port > 65535) {
        std::abort();
    }
    for (const char c : found->host) {
        if (!IsHostByte(c)) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const brenmar::TextView text(reinterpret_cast<const char*>(data), size);
    std::size_t lines = 0;
    for (std::size_t begin = 0;; ++lines) {
        const std::size_t end = std::min(text.find("\r\n", begin), text.size());
        Check(text.substr(begin, end - begin));
        if (end == text.size()) {
            break;
        }
        begin = end + 2;
    }
    // The list's lines end at LF, a CR before it dropped.
    std::vector<brenmar::TextView> lfLines;
    for (std::size_t begin = 0;;) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        lfLines.push_back(text.substr(begin, end - begin));
        if (end == text.size()) {
            break;
        }
        begin = end + 1;
    }
    // The list Ctrl+J reads is the first run of lines the pane shows as the list's links.
    const brenmar::ReplyLineReader lineAt = [&lfLines](std::size_t index) {
        return lfLines[index];
    };
    std::vector<brenmar::PaneReferral> firstRun;
    for (std::size_t line = 0; line < lfLines.size(); ++line) {
        if (auto entry = brenmar::NoMatchEntryAt(line, 0, lineAt)) {
            firstRun.push_back({line, std::move(*entry)});
        } else if (!firstRun.empty()) {
            break;
        }
    }
    if (brenmar::FindNoMatchList(text) != firstRun) {
        std::abort();
    }
    for (const brenmar::PaneReferral& entry : brenmar::FindNoMatchList(text)) {
        if (entry.line >= lfLines.size()) {
            std::abort();
        }
        const brenmar::TextView line = lfLines[entry.line];
        if (entry.referral.hostBegin >= entry.referral.hostEnd ||
            entry.referral.hostEnd > line.size() ||
            line.substr(entry.referral.hostBegin,
                        entry.referral.hostEnd - entry.referral.hostBegin) != entry.referral.host) {
            std::abort();
        }
        for (const char c : entry.referral.host) {
            if (!IsHostByte(c)) {
                std::abort();
            }
        }
    }
    for (const std::size_t from : {std::size_t{0}, lines / 2, lines + 1}) {
        if (const auto last = brenmar::LastReferral(text, from); last && last->line < from) {
            std::abort();
        }
    }
    return 0;
}
