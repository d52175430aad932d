#pragma once

#include "rdap/RdapQuery.h"

#include <string>

namespace brenmar {

// Where port 43 answers a query that no RDAP service answers, for the exchange to offer: the
// layer above both exchanges knows it from 自動's tables, which this folder does not reach.
class WhoisHintApi {
  public:
    // The whois host for `query`, or empty when there is none to offer.
    virtual std::string whoisServerFor(const RdapQuery& query) const = 0;

  protected:
    ~WhoisHintApi() = default;
};

} // namespace brenmar
