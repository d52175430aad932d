#include "dispatch/QueryDispatch.h"

#include "autoquery/AutoRegistries.h"
#include "autoquery/ListedServer.h"
#include "autoquery/RateLimit.h"
#include "autoquery/WhereToAsk.h"
#include "rdap/BootstrapSet.h"
#include "rdap/FollowTarget.h"
#include "rdap/RdapError.h"
#include "rdap/ServerChoice.h"
#include "whois/NoMatchList.h"
#include "whois/ReplyStarts.h"

namespace brenmar {

void QueryDispatch::start() {
    chain_.reset();
    lastHopTarget_.clear();
    const ServerChoice choice = ChooseServer(window_.serverText());
    // A query still running is stopped as Escape stops it, its answer kept.
    if (choice.kind == ServerChoice::Kind::Auto) {
        startAuto();
        return;
    }
    if (choice.kind == ServerChoice::Kind::Whois) {
        rdap_.stop();
        // The pane's newest reply is then no longer the RDAP answer.
        rdap_.drop();
        whois_.start();
        return;
    }
    whois_.Stop();
    rdap_.stop();
    rdap_.start(choice, *this);
}

void QueryDispatch::startAuto() {
    try {
        const RdapQuery query = ParseRdapQuery(window_.queryUtf8(), true);
        const AutoRegistries registries = AutoRegistries::Load(autoFolder_);
        AutoHop first = ChooseWhereToAsk(query, rdap_.bootstrapForQuery(), registries);
        chain_.emplace(query, first);
        run(first);
    } catch (const RdapError& error) {
        chain_.reset();
        window_.setStatusText(error.what());
    }
}

void QueryDispatch::run(const AutoHop& hop) {
    lastHopTarget_ = hop.target;
    if (hop.kind == AutoHop::Kind::Whois) {
        rdap_.stop();
        rdap_.drop();
        whois_.start(hop.target, hop.whoisQuery);
    } else {
        whois_.Stop();
        rdap_.stop();
        rdap_.start({ServerChoice::Kind::RdapBaseUrl, hop.target}, *this);
    }
}

void QueryDispatch::stop() {
    chain_.reset();
    whois_.Stop();
    rdap_.stop();
}

std::string QueryDispatch::whoisServerFor(const RdapQuery& query) const {
    return WhoisServerFor(query, AutoRegistries::Load(autoFolder_));
}

Text QueryDispatch::answeredBy() const {
    return lastHopTarget_.empty() ? window_.serverText() : Text(lastHopTarget_);
}

std::optional<Referral> QueryDispatch::listedServer(TextView newestReply) {
    const std::vector<PaneReferral> listed = FindNoMatchList(newestReply);
    if (listed.empty()) {
        return std::nullopt;
    }
    std::optional<RdapQuery> query;
    try {
        query = ParseRdapQuery(window_.queryUtf8(), true);
    } catch (const RdapError&) {
        // Not an address: the first server listed.
    }
    return ChooseListedServer(listed, query ? &*query : nullptr, rdap_.bootstrapForQuery());
}

void QueryDispatch::replyEnded(TextView newestReply) {
    if (IsRateLimitReply(newestReply)) {
        // The reply stays; nothing is asked again, in a chain or after it.
        chain_.reset();
        window_.setStatusText(RateLimitStatus(answeredBy()));
        return;
    }
    if (!chain_) {
        return;
    }
    std::optional<Referral> referral;
    if (chain_->current().kind == AutoHop::Kind::Rdap) {
        // An RDAP answer goes on by its structure only, to the registrar's RDAP service: its
        // port43 names the registry's own whois server, which would only tell the same again.
        const std::optional<FollowTarget> target = ChooseFollowTarget(rdap_.links());
        if (target && target->refusal.empty() && target->server.starts_with("https://")) {
            referral.emplace();
            referral->host = target->server;
            referral->scheme = Referral::Scheme::Rdap;
        }
    } else if (const auto found =
                   LastReferral(newestReply, 0, FindReferral, chain_->current().target)) {
        referral = found->referral;
    } else {
        // JPNIC holds no such address: the regional registry that does.
        referral = ChooseListedServer(FindNoMatchList(newestReply), &chain_->query(),
                                      rdap_.bootstrapForQuery());
    }
    std::optional<AutoHop> next;
    if (referral) {
        next = chain_->follow(*referral);
    }
    if (!next) {
        chain_.reset();
        return;
    }
    run(*next);
}

} // namespace brenmar
