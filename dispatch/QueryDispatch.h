#pragma once

#include "autoquery/QueryChain.h"
#include "autoquery/RateLimit.h"
#include "rdap/RdapExchange.h"
#include "rdap/RdapWindow.h"
#include "whois/WhoisExchange.h"

#include <optional>
#include <string>

namespace brenmar {

// The one place that chooses between the exchanges: the server box's text asks an RDAP service
// (an https URL, or "RDAP" for IANA's bootstrap registry), lets the program choose where to ask
// (自動), or names the whois server asked on port 43, by the whois exchange exactly as always.
class QueryDispatch : private WhoisHintApi {
  public:
    // 自動 reads IANA's bootstrap registry as the RDAP exchange does, and its own tables in
    // `autoFolder`.
    QueryDispatch(RdapWindow& window, WhoisExchange& whois, RdapExchange& rdap,
                  std::string autoFolder)
        : window_(window), whois_(whois), rdap_(rdap), autoFolder_(std::move(autoFolder)) {}

    // Starts a query by the server box's text. A query still running, of either kind, is
    // stopped first ("中断しました", what arrived kept), so that two answers never mix.
    void start();
    // Escape: ends whichever query runs, and a chain of 自動 with it.
    void stop();
    // The newest reply arrived whole, these bytes: a refusal for too many queries is said on the
    // status bar; in 自動 the chain goes on to the server its referral names.
    void replyEnded(TextView newestReply);
    // How much of the newest reply replyEnded reads: all of it while 自動's chain runs, else
    // only the head, where a refusal stands.
    std::size_t replyBytesRead() const { return chain_ ? TextView::npos : RateLimitBytesRead; }

    // While 自動 asks: where and why the current hop asks ("自動: .jp → whois.jprs.jp").
    const std::string* hopReason() const { return chain_ ? &chain_->current().reason : nullptr; }
    // Whether the query sent now is the user's own (not a later hop of 自動's chain).
    bool firstHop() const { return !chain_ || chain_->hops() == 1; }
    // The server that gave the newest reply: the current hop's, or the server box's text.
    Text answeredBy() const;
    // Ctrl+J on a reply without a referral line: the server its "No match!!" list names for the
    // query box's query (ChooseListedServer), or none.
    std::optional<Referral> listedServer(TextView newestReply);

  private:
    // Where RDAP has no service: the whois server 自動 would ask.
    std::string whoisServerFor(const RdapQuery& query) const override;
    void startAuto();
    void run(const AutoHop& hop);

    RdapWindow& window_;
    WhoisExchange& whois_;
    RdapExchange& rdap_;
    std::string autoFolder_;
    std::optional<QueryChain> chain_;
    // The server of the last hop of the last chain, kept after it ends for Ctrl+J.
    std::string lastHopTarget_;
};

} // namespace brenmar
