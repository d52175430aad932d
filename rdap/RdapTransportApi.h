#pragma once

#include <string>

namespace brenmar {

// What one RDAP request ended with.
struct RdapResponse {
    // The answer's HTTP status; 0 when none arrived.
    int httpStatus = 0;
    // The answer's body as the server meant it (decompressed); empty when the request failed
    // before a whole body arrived.
    std::string body;
    // The Retry-After header of the answer, when it has one.
    std::string retryAfter;
    // Why the request failed, in Japanese; empty when an answer arrived whole, whatever its
    // status.
    std::string error;
};

// What an RDAP transport reports. Handlers run on the GUI thread, one at a time.
class RdapTransportEvents {
  public:
    virtual ~RdapTransportEvents() = default;
    // The answer's status and headers arrived from `url`, the address reached after any
    // redirects.
    virtual void answerBegins(const std::string& url) = 0;
    // Any sign of the peer: bytes of the answer, a redirect, the TLS handshake done, the
    // request sent.
    virtual void peerActive() = 0;
    virtual void finished(RdapResponse response) = 0;
};

// What the RDAP exchange calls on its transport: one HTTPS GET at a time.
class RdapTransportApi {
  public:
    virtual ~RdapTransportApi() = default;
    virtual void setEvents(RdapTransportEvents* events) = 0;
    // Starts a GET of `url` asking for `accept`; a request still running is dropped silently.
    virtual void get(const std::string& url, const std::string& accept) = 0;
    // Ends the running request; no event of it follows.
    virtual void abort() = 0;
    virtual bool running() const = 0;
};

} // namespace brenmar
