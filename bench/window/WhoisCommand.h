#pragma once

#include <string>

namespace brenmar::bench {

struct CommandRun {
    bool ran = false;
    int exitStatus = -1;
    double seconds = 0;
    // -1 when /usr/bin/time could not tell.
    long peakRssKiB = -1;
};

// Runs Debian's whois client as `whois -h SERVER QUERY` with its output to /dev/null and
// returns its wall time and peak resident memory. The memory comes from /usr/bin/time, which
// starts whois from its own small image: a child of this process would count this process's
// memory in its peak.
CommandRun RunWhoisCommand(const std::string& server, const std::string& query);

} // namespace brenmar::bench
