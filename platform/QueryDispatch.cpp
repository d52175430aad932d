#include "platform/QueryDispatch.h"

#include "autoquery/AutoRegistries.h"
#include "autoquery/RateLimit.h"
#include "autoquery/WhereToAsk.h"
#include "platform/Cp932.h"
#include "rdap/BootstrapSet.h"
#include "rdap/RdapError.h"
#include "rdap/RelatedLink.h"
#include "rdap/ServerChoice.h"
#include "whois/ReplyStarts.h"

namespace brenmar {

void QueryDispatch::start() {
    chain_.reset();
    lastHopTarget_.clear();
    const ServerChoice choice = ChooseServer(window_.serverText());
    if (choice.kind == ServerChoice::Kind::Auto) {
        startAuto();
        return;
    }
    if (choice.kind == ServerChoice::Kind::Whois) {
        rdap_.transport().abort();
        whois_.start();
        return;
    }
    whois_.Stop();
    rdap_.start(choice, {servers_.entries().begin(), servers_.entries().end()});
}

void QueryDispatch::startAuto() {
    const QString typed = Cp932ToUnicode(window_.queryText()).text;
    try {
        if (typed.contains(QChar::ReplacementCharacter)) {
            throw RdapError("検索データの文字が読めません（UTF-8 でもシフト JIS でもありません）");
        }
        const RdapQuery query = ParseRdapQuery(typed.toStdString(), true);
        const BootstrapSet bootstrap = BootstrapSet::Load(userRdapFolder_, shippedRdapFolder_);
        const AutoRegistries registries = AutoRegistries::Load(autoFolder_);
        // The daily refresh of IANA's files runs beside the query, as for RDAP.
        rdap_.refresh().refreshIfDue();
        AutoHop first = ChooseWhereToAsk(query, bootstrap, registries);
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
        rdap_.transport().abort();
        whois_.start(hop.target, hop.whoisQuery);
    } else {
        whois_.Stop();
        rdap_.start({ServerChoice::Kind::RdapBaseUrl, hop.target},
                    {servers_.entries().begin(), servers_.entries().end()});
    }
}

void QueryDispatch::stop() {
    chain_.reset();
    whois_.Stop();
    rdap_.stop();
}

Text QueryDispatch::answeredBy() const {
    return lastHopTarget_.empty() ? window_.serverText() : Text(lastHopTarget_);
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
    // An RDAP answer goes on to the registrar's RDAP service: its port43 names the registry's
    // own whois server, which would only tell the same again.
    const ReferralFinder finder =
        chain_->current().kind == AutoHop::Kind::Rdap ? FindRdapLink : FindServerLink;
    const auto found = LastReferral(newestReply, 0, finder, chain_->current().target);
    std::optional<AutoHop> next;
    if (found) {
        next = chain_->follow(found->referral);
    }
    if (!next) {
        chain_.reset();
        return;
    }
    run(*next);
}

} // namespace brenmar
