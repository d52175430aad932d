#pragma once

#include <string>

namespace brenmar {

// The background refresh of the user's bootstrap copy.
class BootstrapRefreshEvents {
  public:
    virtual ~BootstrapRefreshEvents() = default;
    virtual void refreshFailed(const std::string& message) = 0;
};
class BootstrapRefreshApi {
  public:
    virtual ~BootstrapRefreshApi() = default;
    virtual void setEvents(BootstrapRefreshEvents* events) = 0;
    // Starts a refresh when one is due; returns at once.
    virtual void refreshIfDue() = 0;
};

} // namespace brenmar
