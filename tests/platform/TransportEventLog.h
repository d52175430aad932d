#pragma once

#include "rdap/RdapTransportApi.h"

#include <QTest>

#include <string>
#include <vector>

namespace brenmar::test {

// What a transport reported, for the tests that drive one.
class TransportEventLog : public RdapTransportEvents {
  public:
    void answerBegins(const std::string& url) override { begins.push_back(url); }
    void peerActive() override { ++signs; }
    void finished(RdapResponse response) override { ends.push_back(std::move(response)); }
    // Waits for the request's end (the one end counts).
    bool waitForEnd(int milliseconds = 20000) {
        return QTest::qWaitFor([this] { return !ends.empty(); }, milliseconds);
    }

    std::vector<std::string> begins;
    int signs = 0;
    std::vector<RdapResponse> ends;
};

} // namespace brenmar::test
