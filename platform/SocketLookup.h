#pragma once

#include "text/Text.h"

#include <cstdint>
#include <functional>
#include <memory>

class QObject;

namespace brenmar {

struct LookupResult {
    int winsockError = 0;          // 0 when an address was found
    std::uint32_t ipv4Address = 0; // the first address found, in network byte order
};

// The IPv4 lookup of a host name through the system's resolver, dotted numbers included.
// Blocks until the resolver answers.
LookupResult ResolveIPv4(const Text& host);

// Runs host name lookups on threads of their own and hands each result to a callback on the
// receiver's thread. Results still in flight when the lookup object goes are dropped.
class HostLookup {
  public:
    using Done = std::function<void(const LookupResult&)>;

    explicit HostLookup(QObject* receiver);
    ~HostLookup();
    HostLookup(const HostLookup&) = delete;
    HostLookup& operator=(const HostLookup&) = delete;

    // Throws std::system_error when no thread can be started.
    void start(Text host, Done done);

  private:
    struct Mailbox;
    std::shared_ptr<Mailbox> mailbox_;
};

} // namespace brenmar
