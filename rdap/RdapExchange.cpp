#include "rdap/RdapExchange.h"

#include "rdap/AnswerOutcome.h"
#include "rdap/HeaderLines.h"
#include "rdap/RdapError.h"
#include "rdap/RdapQuery.h"

#include <charconv>

namespace brenmar {
namespace {

// The delta-seconds form of Retry-After (RFC 9110); none for a date or anything else.
std::optional<long long> RetryAfterSeconds(const std::string& value) {
    long long seconds = 0;
    const char* end = value.data() + value.size();
    const auto [next, error] = std::from_chars(value.data(), end, seconds);
    if (error != std::errc() || next != end || value.empty()) {
        return std::nullopt;
    }
    return seconds;
}

// The host of an absolute URL, without user info and port.
std::string HostOf(const std::string& url) {
    const std::size_t scheme = url.find("://");
    const std::size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    std::string authority = url.substr(start, url.find_first_of("/?#", start) - start);
    if (const std::size_t at = authority.rfind('@'); at != std::string::npos) {
        authority.erase(0, at + 1);
    }
    if (!authority.empty() && authority.front() == '[') {
        return authority.substr(1, authority.find(']') - 1);
    }
    return authority.substr(0, authority.find(':'));
}

} // namespace

RdapExchange::RdapExchange(RdapWindow& window, RdapTransportApi& transport,
                           AnswerRenderApi& renderer, BootstrapRefreshApi& refresh,
                           RdapClockApi& clock, BootstrapCache& bootstrap, RdapLimits limits)
    : window_(window), transport_(transport), renderer_(renderer), refresh_(refresh), clock_(clock),
      bootstrap_(bootstrap), limits_(limits) {
    transport_.setEvents(this);
    renderer_.setEvents(this);
    refresh_.setEvents(this);
}

RdapExchange::~RdapExchange() {
    endSilently();
    transport_.setEvents(nullptr);
    renderer_.setEvents(nullptr);
    refresh_.setEvents(nullptr);
}

void RdapExchange::start(const ServerChoice& choice, const WhoisHintApi& hint) {
    endSilently();
    window_.setStatusText("サーバーを検索中");
    const bool baseUrlGiven = choice.kind == ServerChoice::Kind::RdapBaseUrl;
    RdapQuery query;
    try {
        query = ParseRdapQuery(window_.queryUtf8(), baseUrlGiven);
    } catch (const RdapError& error) {
        window_.setStatusText(error.what());
        return;
    }
    RdapService service{choice.baseUrl, true};
    if (!baseUrlGiven) {
        const BootstrapSet& registry = bootstrap_.current();
        std::vector<std::string> problems;
        for (const std::string& problem : registry.problems()) {
            if (problemsShown_.insert(problem).second) {
                problems.push_back(problem);
            }
        }
        appendLines(problems);
        const auto found = registry.find(query);
        // The refresh runs beside the query, never before it.
        refresh_.refreshIfDue();
        if (!found) {
            std::string status = "RDAP サービスが見つかりません";
            if (const std::string whois = hint.whoisServerFor(query); !whois.empty()) {
                status += "。whois サーバー " + whois + " (ポート 43) で検索できます";
                // A line of the pane's own whose host is a link, which Ctrl+J and Ctrl+click
                // follow.
                appendLines({"RDAP サービスが見つかりません", "whois サーバー: " + whois});
            }
            window_.setStatusText(status);
            return;
        }
        service = *found;
    }
    url_ = RdapRequestUrl(service.baseUrl, query.path);
    // As for a whois query: the answer starts a reply of its own and the query joins the history.
    window_.querySent(window_.queryText());
    window_.rdapAnswerFrom(url_);
    newestIsRdap_ = true;
    appendLines(RdapHeaderLines(url_, service.https, query));
    retried_ = false;
    ask();
}

void RdapExchange::ask() {
    phase_ = Phase::Asking;
    begun_ = false;
    connected_ = false;
    askedAt_ = lastSign_ = clock_.now();
    transport_.get(url_, Accept);
    clock_.setTicking(true);
}

void RdapExchange::stop() {
    if (phase_ == Phase::Idle) {
        return;
    }
    endSilently();
    window_.replyEnded(ReplyEnd::Stopped);
    window_.setStatusText("中断しました");
}

void RdapExchange::drop() {
    endSilently();
    newestIsRdap_ = false;
}

void RdapExchange::endSilently() {
    transport_.abort();
    renderer_.cancel();
    if (phase_ == Phase::Rendering) {
        window_.rdapAnswerEnds({});
    }
    clock_.setTicking(false);
    phase_ = Phase::Idle;
    rendering_.reset();
    savable_.reset();
    links_.clear();
}

void RdapExchange::tick() {
    const auto now = clock_.now();
    if (phase_ == Phase::Asking) {
        if (now - askedAt_ >= limits_.whole) {
            transport_.abort();
            render(
                {0,
                 {},
                 {},
                 "答えが " + seconds(limits_.whole) + " 秒以内に届き終わらないため中止しました"});
        } else if (now - lastSign_ >= limits_.idle) {
            transport_.abort();
            // A server that stops inside its headers is told apart from a silent one.
            render({0,
                    {},
                    {},
                    begun_ || !connected_
                        ? seconds(limits_.idle) + " 秒間データが届かないため中止しました"
                        : "応答ヘッダーが " + seconds(limits_.idle) +
                              " 秒間届き終わらないため中止しました"});
        }
        return;
    }
    if (phase_ != Phase::Waiting) {
        return;
    }
    if (now >= waitEnds_) {
        retried_ = true;
        window_.setStatusText("もう一度問い合わせています");
        ask();
        return;
    }
    const auto left = std::chrono::ceil<std::chrono::seconds>(waitEnds_ - now).count();
    if (left != shownCountdown_) {
        shownCountdown_ = left;
        window_.setStatusText("問い合わせが多すぎると断られました。あと " + std::to_string(left) +
                              " 秒でもう一度問い合わせます (Escape で中止)");
    }
}

void RdapExchange::answerBegins(const std::string& url) {
    lastSign_ = clock_.now();
    begun_ = true;
    window_.setStatusText("Connected " + HostOf(url));
    // The header named the address asked; a redirect's end is named too.
    if (url != url_) {
        appendLines({"RDAP 応答元: " + url});
        window_.rdapAnswerFrom(url);
    }
}

void RdapExchange::peerActive() {
    lastSign_ = clock_.now();
    connected_ = true;
}

void RdapExchange::finished(RdapResponse response) {
    clock_.setTicking(false);
    if (response.httpStatus == 429 && response.error.empty() && !retried_) {
        const std::optional<long long> wait = RetryAfterSeconds(response.retryAfter);
        if (wait && *wait >= 0 && std::chrono::seconds(*wait) <= limits_.longestRetryWait) {
            phase_ = Phase::Waiting;
            waitEnds_ = clock_.now() + std::chrono::seconds(*wait);
            shownCountdown_ = -1;
            appendLines({"問い合わせが多すぎると断られました。" + std::to_string(*wait) +
                         " 秒待ってもう一度問い合わせます"});
            clock_.setTicking(true);
            tick();
            return;
        }
    }
    render(std::move(response));
}

void RdapExchange::render(RdapResponse response) {
    clock_.setTicking(false);
    phase_ = Phase::Rendering;
    auto body = std::make_shared<const std::string>(std::move(response.body));
    // Only an answer that arrived whole is saved: a cut one is not what the server sent.
    rendering_ = response.error.empty() && !body->empty() ? body : nullptr;
    cutOff_ = !response.error.empty();
    window_.rdapAnswerBegins();
    renderer_.render({response.httpStatus, std::move(body), response.retryAfter, response.error});
}

void RdapExchange::answerLines(const std::vector<std::string>& lines) {
    appendLines(lines);
}

void RdapExchange::answerRendered(const std::string& status, const std::vector<AnswerLink>& links) {
    phase_ = Phase::Idle;
    savable_ = std::move(rendering_);
    links_ = links;
    window_.rdapAnswerEnds(links);
    if (pendingNotice_.empty()) {
        window_.setStatusText(status);
    } else {
        window_.setStatusText(status + " / " + pendingNotice_);
        pendingNotice_.clear();
    }
    // After the status: the end may start a chain's next query and say so.
    window_.replyEnded(cutOff_ ? ReplyEnd::Failed : ReplyEnd::Complete);
}

void RdapExchange::refreshFailed(const std::string& message) {
    if (running()) {
        pendingNotice_ = message;
    } else {
        window_.setStatusText(message);
    }
}

void RdapExchange::appendLines(const std::vector<std::string>& lines) {
    if (!lines.empty()) {
        window_.appendLines(lines);
    }
}

std::string RdapExchange::seconds(std::chrono::milliseconds limit) const {
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
    return std::to_string(whole > 0 ? whole : 1);
}

} // namespace brenmar
