#pragma once

#include <chrono>

namespace brenmar {

// The time as the RDAP exchange reads it, and a tick while it asks for one (a few a second), by
// which it keeps its time limits and counts down a wait.
class RdapClockApi {
  public:
    using Clock = std::chrono::steady_clock;
    virtual ~RdapClockApi() = default;
    virtual Clock::time_point now() const = 0;
    virtual void setTicking(bool ticking) = 0;
};

} // namespace brenmar
