#pragma once

#include "text/Text.h"

#include <cstddef>
#include <string>

namespace brenmar {

// Whether a reply is a server's refusal for too many queries, by the texts the registries send
// (JPRS, the RIPE NCC, PIR, SWITCH), within its first RateLimitBytesRead bytes, where the
// servers put them. Line breaks and runs of blanks count as one blank, since servers wrap the
// text.
inline constexpr std::size_t RateLimitBytesRead = 8 * 1024;
bool IsRateLimitReply(TextView reply);

// The status bar's text for it: "問い合わせ回数の制限を超えました（whois.jprs.jp）".
std::string RateLimitStatus(const std::string& server);

} // namespace brenmar
