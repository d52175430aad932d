#include "autoquery/RateLimit.h"

#include <array>
#include <string_view>

namespace brenmar {
namespace {

// Each as the registry sends it, blanks folded.
constexpr std::array<std::string_view, 4> RateLimitTexts = {{
    "Cannot process your search request. Service currently unavailable due to incoming of a "
    "large amount of requests.",
    "%ERROR:201: access denied",
    "WHOIS LIMIT EXCEEDED",
    "Requests of this client are not permitted.",
}};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

bool IsRateLimitReply(TextView reply) {
    // A refusal is a short reply: a long one read only so far costs nothing at its end.
    reply = reply.substr(0, RateLimitBytesRead);
    std::string folded;
    folded.reserve(reply.size());
    for (const char c : reply) {
        if (!IsBlank(c)) {
            folded += c;
        } else if (!folded.empty() && folded.back() != ' ') {
            folded += ' ';
        }
    }
    for (const std::string_view text : RateLimitTexts) {
        if (folded.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::string RateLimitStatus(const std::string& server) {
    return "問い合わせ回数の制限を超えました（" + server + "）";
}

} // namespace brenmar
