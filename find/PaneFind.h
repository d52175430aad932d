#pragma once

#include "find/FindNeedle.h"
#include "find/MatchCount.h"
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

// Places where a walk from a line's start is known to go on, so that a search in a long line
// need not walk it from its start: the end of the match found last (0 for none) and the resume
// points of a count of the same needle over the same text.
struct WalkPoints {
    std::size_t matchEnd = 0;
    const MatchCount* count = nullptr;
};

// The first match that begins at or after `at`, else the first from the start of the text.
// Matches are those a walk from the start of each line finds, so that "aa" in "aaa" is found at
// its start only, as the count counts it.
std::optional<PaneMatch> FindForward(const PaneStore& store, const FindNeedle& needle,
                                     std::size_t at, WalkPoints points = {});
// The last match that begins before `before`, else the last in the text.
std::optional<PaneMatch> FindBackward(const PaneStore& store, const FindNeedle& needle,
                                      std::size_t before, WalkPoints points = {});

} // namespace brenmar
