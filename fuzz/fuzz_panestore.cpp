// The pane's store against a plain model: random arrivals, replaced texts, splices (merging and
// not), undos and redos; after every step the bytes, every line's start, end and display state,
// the index's own check and what can be undone must agree.
#include "tests/support/PaneStoreScript.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string difference = brenmar::RunPaneStoreScript(data, size);
    if (!difference.empty()) {
        std::fprintf(stderr, "store and model part %s\n", difference.c_str());
        std::abort();
    }
    return 0;
}
