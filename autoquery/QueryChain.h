#pragma once

#include "autoquery/WhereToAsk.h"
#include "rdap/RdapQuery.h"
#include "whois/Referral.h"

#include <optional>
#include <string>
#include <vector>

namespace brenmar {

// The hops of one 自動 query: IANA → registry → registrar, as the replies refer, at most three
// and never the same server twice. Each hop's query is in that server's syntax.
class QueryChain {
  public:
    static constexpr std::size_t MostHops = 3;

    QueryChain(RdapQuery query, AutoHop first);

    const RdapQuery& query() const { return query_; }
    const AutoHop& current() const { return hops_.back(); }
    std::size_t hops() const { return hops_.size(); }

    // The next hop after the current one's reply named `referral`; nothing when the chain is
    // at its length, the referral is not followable, or it names a server asked already
    // (a registrar's reply naming itself).
    std::optional<AutoHop> follow(const Referral& referral);

  private:
    bool asked(std::string_view target) const;

    RdapQuery query_;
    std::vector<AutoHop> hops_;
};

} // namespace brenmar
