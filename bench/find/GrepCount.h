#pragma once

#include <string>

namespace brenmar::bench {

struct GrepRun {
    bool ran = false;
    // The lines grep counted.
    long count = -1;
    double seconds = 0;
};

// Runs `grep -c -F [-i] -e NEEDLE FILE` in the C locale, which reads bytes as they are, and
// times it from start to exit.
GrepRun RunGrepCount(const std::string& needle, const std::string& file, bool ignoreCase);

} // namespace brenmar::bench
