#pragma once

#include "find/FindNeedle.h"
#include "panestore/PaneStore.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace brenmar {

// Counts the matches in the pane's text a slice at a time, so that a window can count 100 MB
// between the events of its loop. Lines appended to the store after the count began are counted
// by going on; any other change of the store asks for a new count.
class MatchCount {
  public:
    // What a window counts between two events of its loop: well under 50 ms of work even where
    // matches stand close together.
    static constexpr std::size_t SliceBytes = std::size_t{4} << 20;
    // Where matches stand close together, a slice ends after the block that reaches this many:
    // counting them costs more than walking the bytes.
    static constexpr std::size_t SliceMatches = std::size_t{1} << 17;

    MatchCount(const PaneStore& store, FindNeedle needle);

    // Counts on through about `bytes` more of the text (whole blocks), or fewer blocks once they
    // held SliceMatches matches; true when the count has reached the end of the text as it
    // stands.
    bool advance(std::size_t bytes);
    bool finished() const { return reached_ >= store_.size(); }
    // The matches counted so far.
    std::size_t total() const { return total_; }
    // The place of the match that begins at `start` among all (1 for the first), once the count
    // has gone past it.
    std::optional<std::size_t> ordinalOf(std::size_t start) const;
    // The latest place at or before `at` where the count's walk went on, or 0: a search may
    // begin its walk there.
    std::size_t resumeAtOrBefore(std::size_t at) const;

  private:
    static constexpr std::size_t BlockSize = std::size_t{1} << 16;

    // The state of the count as it entered each block, for placing a match without counting
    // from the start.
    struct BlockEntry {
        std::size_t countBefore;
        std::size_t resume;
    };

    const PaneStore& store_;
    FindNeedle needle_;
    std::size_t reached_ = 0;
    std::size_t total_ = 0;
    std::vector<BlockEntry> blocks_;
};

} // namespace brenmar
