#include "dispatch/QueryDispatch.h"

#include "rdap/ServerChoice.h"

namespace brenmar {

void QueryDispatch::start() {
    const ServerChoice choice = ChooseServer(window_.serverText());
    // A query still running is stopped as Escape stops it, its answer kept.
    if (choice.kind == ServerChoice::Kind::Whois) {
        rdap_.stop();
        // The pane's newest reply is then no longer the RDAP answer.
        rdap_.drop();
        whois_.start();
        return;
    }
    whois_.Stop();
    rdap_.stop();
    rdap_.start(choice, {servers_.entries().begin(), servers_.entries().end()});
}

void QueryDispatch::stop() {
    whois_.Stop();
    rdap_.stop();
}

} // namespace brenmar
