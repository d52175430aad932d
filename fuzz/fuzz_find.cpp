// Find in the pane's store against a plain model: needles in both encodings, with and without
// case, lines over 64 KiB dense with matches, lines arriving while the count goes on; every
// search forwards and backwards, from a line's start or from the walk points, must find the
// model's match, and the count must count the model's matches.
#include "tests/support/FindScript.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string difference = brenmar::RunFindScript(data, size);
    if (!difference.empty()) {
        std::fprintf(stderr, "find and model part: %s\n", difference.c_str());
        std::abort();
    }
    return 0;
}
