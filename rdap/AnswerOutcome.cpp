#include "rdap/AnswerOutcome.h"

#include "rdap/AnswerLines.h"

#include <algorithm>
#include <map>
#include <utility>

namespace brenmar {

AnswerOutcome DescribeAnswer(int httpStatus, std::string_view body, std::string_view retryAfter,
                             std::string_view transportError) {
    AnswerOutcome outcome;
    if (!transportError.empty()) {
        outcome.lines.push_back("エラー: " + std::string(transportError));
        outcome.status = "エラーが発生しました。" + std::string(transportError);
        return outcome;
    }
    RenderedAnswer answer = RenderRdapAnswer(body);
    if (httpStatus >= 200 && httpStatus < 300) {
        if (answer.readable) {
            outcome.lines = std::move(answer.lines);
            outcome.status = "Disconneted";
        } else {
            outcome.lines.push_back(
                "答えを RDAP の JSON として読めません (" + std::to_string(body.size()) +
                " バイト。名前をつけて保存の「RDAP JSON」で元のまま保存できます)");
            // Why, then the body's text as it came, so that nothing the server sent is hidden.
            outcome.lines.push_back(answer.problem);
            outcome.lines.insert(outcome.lines.end(), answer.lines.begin(), answer.lines.end());
            outcome.status = "エラーが発生しました。JSON として読めない答えです";
        }
        return outcome;
    }
    outcome.status = "エラーが発生しました。HTTP " + std::to_string(httpStatus);
    if (httpStatus == 404) {
        outcome.lines.push_back("該当するデータがありません");
    } else if (httpStatus == 429) {
        outcome.lines.push_back("問い合わせが多すぎると断られました" +
                                (retryAfter.empty()
                                     ? std::string()
                                     : " (Retry-After: " + std::string(retryAfter) + ")"));
    } else {
        outcome.lines.push_back("HTTP " + std::to_string(httpStatus));
    }
    if (answer.readable) {
        outcome.lines.insert(outcome.lines.end(), answer.lines.begin(), answer.lines.end());
    }
    return outcome;
}

std::string WhoisServerForDomain(std::string_view aLabel, const std::vector<std::string>& entries) {
    // The registries of the starter list that run a TLD's whois service.
    static const std::map<std::string, std::string, std::less<>> servers = {
        {"jp", "whois.jprs.jp"},
        {"com", "whois.verisign-grs.com"},
        {"net", "whois.verisign-grs.com"},
    };
    const std::size_t dot = aLabel.rfind('.');
    const auto found =
        servers.find(dot == std::string_view::npos ? aLabel : aLabel.substr(dot + 1));
    if (found == servers.end() ||
        std::find(entries.begin(), entries.end(), found->second) == entries.end()) {
        return {};
    }
    return found->second;
}

} // namespace brenmar
