#pragma once

#include "text/Text.h"

#include <cstddef>
#include <optional>
#include <string>

namespace brenmar {

// A line of a reply that names the next server to ask: IANA's "refer:" and "whois:", a
// registry's "Registrar WHOIS Server:" and "Whois Server:", a regional registry's
// "ReferralServer: whois://host[:port]"; or, in an RDAP answer, a related link to another RDAP
// service, whose `host` is then that service's base URL.
struct Referral {
    enum class Scheme { None, Whois, RWhois, Rdap };
    static constexpr int WhoisPort = 43;
    // How much of a line the pane shows (its longest shown line, in bytes): a host past it is
    // hidden in the line's rest.
    static constexpr std::size_t MostShownBytes = 64 * 1024;

    // The host name's bytes in the line, or an RDAP link's address: [hostBegin, hostEnd).
    std::size_t hostBegin = 0;
    std::size_t hostEnd = 0;
    Text host;
    // The port the line names, 43 when it names none.
    int port = WhoisPort;
    Scheme scheme = Scheme::None;

    // Only a whois server on port 43 is asked, or an RDAP service: the exchanges speak nothing
    // else.
    bool followable() const {
        return scheme == Scheme::Rdap || (port == WhoisPort && scheme != Scheme::RWhois);
    }
    // Why a referral that is not followable is not followed, as the status bar says it (UTF-8);
    // empty for one that is.
    std::string refusalText() const;

    friend bool operator==(const Referral&, const Referral&) = default;
};

// The referral in one line of a reply (code page 932 bytes, a CR at its end allowed), or none.
// The label must start the line (after at most four blanks: a line indented further or by a tab
// continues the one above), in any ASCII case, and the server name must be all that follows it
// apart from blanks and lie within what the pane shows of the line: a remark that mentions a
// server, a web address or a label with more words after the name is no referral.
std::optional<Referral> FindReferral(TextView line);

} // namespace brenmar
