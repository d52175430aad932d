#pragma once

#include "find/FindNeedle.h"
#include "panestore/PaneStore.h"

#include <cstddef>
#include <optional>

namespace brenmar {

// A match in the pane's bytes, [from, to), and whether the search went round the end of the text
// to find it.
struct PaneMatch {
    std::size_t from;
    std::size_t to;
    bool wrapped;

    bool operator==(const PaneMatch&) const = default;
};

// The first match that begins at or after `at`, else the first from the start of the text.
// Matches are those a walk from the start of each line finds, so that "aa" in "aaa" is found at
// its start only, as the count counts it.
std::optional<PaneMatch> FindForward(const PaneStore& store, const FindNeedle& needle,
                                     std::size_t at);
// The last match that begins before `before`, else the last in the text.
std::optional<PaneMatch> FindBackward(const PaneStore& store, const FindNeedle& needle,
                                      std::size_t before);

} // namespace brenmar
