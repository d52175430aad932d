#include "Unit1/form/ServerLinks.h"

#include "Unit1/pane/PaneLayout.h"
#include "whois/NoMatchList.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace brenmar {
namespace {

// A referral is followed only where the pane shows its host.
static_assert(Referral::MostShownBytes == PaneLayout::LongestShownLine);

constexpr std::string_view WhoisScheme = "whois://";
constexpr std::string_view RWhoisScheme = "rwhois://";

std::string TargetOf(const Referral& server) {
    switch (server.scheme) {
    case Referral::Scheme::Rdap:
        return server.host;
    case Referral::Scheme::Whois:
        return std::string(WhoisScheme) + server.host + ":" + std::to_string(server.port);
    case Referral::Scheme::RWhois:
        return std::string(RWhoisScheme) + server.host + ":" + std::to_string(server.port);
    case Referral::Scheme::None:
        break;
    }
    return server.host + ":" + std::to_string(server.port);
}

PaneLink LinkOf(const Referral& server) {
    return PaneLink{server.hostBegin, server.hostEnd, TargetOf(server)};
}

} // namespace

std::optional<PaneLink> FindServerLinkInLine(TextView line) {
    const std::optional<Referral> server = FindReferral(line);
    if (!server) {
        return std::nullopt;
    }
    return LinkOf(*server);
}

std::optional<PaneLink> FindServerLinkAt(const PaneStore& store, std::size_t line, TextView bytes,
                                         std::size_t replyBegins) {
    if (std::optional<PaneLink> link = FindServerLinkInLine(bytes)) {
        return link;
    }
    // Only as much of a line above as the pane would show: a longer one is no line of a list,
    // and its bytes are never gathered into one piece for it.
    const ReplyLineReader lineAt = [&](std::size_t index) {
        if (index == line) {
            return bytes;
        }
        const std::size_t start = store.lineStart(index);
        return store.bytesAt(start,
                             std::min(store.lineEnd(index) - start, Referral::MostShownBytes + 1));
    };
    const std::optional<Referral> entry = NoMatchEntryAt(line, replyBegins, lineAt);
    if (!entry) {
        return std::nullopt;
    }
    return LinkOf(*entry);
}

Referral ServerOfLink(const PaneLink& link) {
    Referral server;
    server.hostBegin = link.from;
    server.hostEnd = link.to;
    std::string_view target = link.target;
    if (target.starts_with(WhoisScheme)) {
        server.scheme = Referral::Scheme::Whois;
        target.remove_prefix(WhoisScheme.size());
    } else if (target.starts_with(RWhoisScheme)) {
        server.scheme = Referral::Scheme::RWhois;
        target.remove_prefix(RWhoisScheme.size());
    } else if (target.find("://") != target.npos) {
        // A host name has no colon or slash: this is an RDAP service's address.
        server.scheme = Referral::Scheme::Rdap;
        server.host = Text(target);
        return server;
    }
    const std::size_t colon = target.rfind(':');
    server.host = Text(target.substr(0, colon));
    if (colon != target.npos) {
        const std::string_view port = target.substr(colon + 1);
        std::from_chars(port.data(), port.data() + port.size(), server.port);
    }
    return server;
}

} // namespace brenmar
