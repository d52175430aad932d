#include "platform/QueryDispatch.h"

#include "rdap/ServerChoice.h"

namespace brenmar {

void QueryDispatch::start() {
    const ServerChoice choice = ChooseServer(window_.serverText());
    if (choice.kind == ServerChoice::Kind::Whois) {
        rdap_.transport().abort();
        whois_.start();
        return;
    }
    whois_.Stop();
    rdap_.start(choice, {servers_.entries().begin(), servers_.entries().end()});
}

void QueryDispatch::stop() {
    whois_.Stop();
    rdap_.stop();
}

} // namespace brenmar
