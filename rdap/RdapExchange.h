#pragma once

#include "rdap/AnswerRenderApi.h"
#include "rdap/BootstrapRefreshApi.h"
#include "rdap/BootstrapSet.h"
#include "rdap/RdapClockApi.h"
#include "rdap/RdapTransportApi.h"
#include "rdap/RdapWindow.h"
#include "rdap/ServerChoice.h"
#include "rdap/WhoisHintApi.h"

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace brenmar {

// How long the exchange lets an answer take.
struct RdapLimits {
    // Without any sign of the server.
    std::chrono::milliseconds idle{30000};
    // For the whole answer, from the request to its last byte.
    std::chrono::milliseconds whole{120000};
    // The longest Retry-After of a 429 that is waited for before asking once more.
    std::chrono::milliseconds longestRetryWait{60000};
};

// One RDAP query at a time for the window, as the whois exchange drives its socket: the query
// box's text turned into a request, its service from the server box's URL or from IANA's
// bootstrap registry, the answer turned into lines away from the GUI thread and shown in slices,
// and its body kept for saving while it is the answer shown. A 429 with a Retry-After of at most
// a minute is waited for, counting down on the status bar, and asked once more.
class RdapExchange : private RdapTransportEvents,
                     private AnswerRenderEvents,
                     private BootstrapRefreshEvents {
  public:
    static constexpr const char* Accept = "application/rdap+json, application/json;q=0.9";

    RdapExchange(RdapWindow& window, RdapTransportApi& transport, AnswerRenderApi& renderer,
                 BootstrapRefreshApi& refresh, RdapClockApi& clock, BootstrapCache& bootstrap,
                 RdapLimits limits = {});
    ~RdapExchange() override;
    RdapExchange(const RdapExchange&) = delete;
    RdapExchange& operator=(const RdapExchange&) = delete;

    // Starts a query for `choice` (an RDAP base URL, or the bootstrap registry); a query still
    // running is dropped. Where the bootstrap registry names no service, `hint` names the whois
    // server offered instead.
    void start(const ServerChoice& choice, const WhoisHintApi& hint);
    // Escape: ends the request, the wait or the rendering with "中断しました"; does nothing when
    // none runs. The answer is then no longer one to save.
    void stop();
    // The pane's newest reply is no longer this exchange's (a port-43 query, the pane cleared):
    // whatever runs ends silently and nothing of it is kept.
    void drop();
    bool running() const { return phase_ != Phase::Idle; }
    // The clock's tick.
    void tick();

    // The body of the answer shown, exactly as received (decompressed), while it is the pane's
    // newest reply and arrived whole; none otherwise.
    std::shared_ptr<const std::string> answerToSave() const { return savable_; }
    // Whether the pane's newest reply is an RDAP answer of this exchange.
    bool newestReplyIsRdap() const { return newestIsRdap_; }
    // The links of that answer once all of it is shown.
    const std::vector<AnswerLink>& links() const { return links_; }
    // IANA's registry as a query by it reads it now, for a caller that chooses the service
    // itself (自動); the daily refresh starts beside it when it is due, as for a query.
    const BootstrapSet& bootstrapForQuery() {
        refresh_.refreshIfDue();
        return bootstrap_.current();
    }

  private:
    enum class Phase { Idle, Asking, Waiting, Rendering };

    void answerBegins(const std::string& url) override;
    void peerActive() override;
    void finished(RdapResponse response) override;
    void answerLines(const std::vector<std::string>& lines) override;
    void answerRendered(const std::string& status, const std::vector<AnswerLink>& links) override;
    void refreshFailed(const std::string& message) override;

    void ask();
    void render(RdapResponse response);
    void endSilently();
    void appendLines(const std::vector<std::string>& lines);
    std::string seconds(std::chrono::milliseconds limit) const;

    RdapWindow& window_;
    RdapTransportApi& transport_;
    AnswerRenderApi& renderer_;
    BootstrapRefreshApi& refresh_;
    RdapClockApi& clock_;
    BootstrapCache& bootstrap_;
    RdapLimits limits_;

    Phase phase_ = Phase::Idle;
    std::string url_;
    bool retried_ = false;
    // The server answered the connection; the answer's status and headers arrived.
    bool connected_ = false;
    bool begun_ = false;
    RdapClockApi::Clock::time_point askedAt_;
    RdapClockApi::Clock::time_point lastSign_;
    RdapClockApi::Clock::time_point waitEnds_;
    long long shownCountdown_ = -1;
    // The body being rendered, to be saved once it is shown.
    std::shared_ptr<const std::string> rendering_;
    std::shared_ptr<const std::string> savable_;
    // The answer being rendered was cut off by an error (a timeout, a lost connection).
    bool cutOff_ = false;
    bool newestIsRdap_ = false;
    std::vector<AnswerLink> links_;
    // Problems with the bootstrap files already shown, each shown once a run.
    std::set<std::string> problemsShown_;
    // A refresh failure that came while a query ran, shown when it ends.
    std::string pendingNotice_;
};

} // namespace brenmar
