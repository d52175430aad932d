#include "find/MatchCount.h"

#include "find/MatchScan.h"

#include <algorithm>
#include <utility>

namespace brenmar {

MatchCount::MatchCount(const PaneStore& store, FindNeedle needle)
    : store_(store), needle_(std::move(needle)), blocks_{{0, 0}} {}

bool MatchCount::advance(std::size_t bytes) {
    if (needle_.empty()) {
        reached_ = store_.size();
        return true;
    }
    MatchScan scan(store_, needle_);
    const std::size_t goal = reached_ + bytes;
    const std::size_t totalBefore = total_;
    while (!finished() && reached_ < goal && total_ - totalBefore < SliceMatches) {
        const std::size_t blockEnd =
            std::min(store_.size(), (reached_ / BlockSize + 1) * BlockSize);
        reached_ = scan.walk(reached_, blockEnd, [this](std::size_t, std::size_t) {
            ++total_;
            return true;
        });
        while (blocks_.size() * BlockSize <= reached_) {
            blocks_.push_back({total_, reached_});
        }
    }
    return finished();
}

std::optional<std::size_t> MatchCount::ordinalOf(std::size_t start) const {
    if (start >= reached_ || needle_.empty()) {
        return std::nullopt;
    }
    const BlockEntry& entry = blocks_[start / BlockSize];
    std::size_t before = entry.countBefore;
    if (entry.resume < start) {
        MatchScan(store_, needle_).walk(entry.resume, start, [&before](std::size_t, std::size_t) {
            ++before;
            return true;
        });
    }
    return before + 1;
}

std::size_t MatchCount::resumeAtOrBefore(std::size_t at) const {
    for (std::size_t block = std::min(at / BlockSize + 1, blocks_.size()); block > 0; --block) {
        if (blocks_[block - 1].resume <= at) {
            return blocks_[block - 1].resume;
        }
    }
    return 0;
}

} // namespace brenmar
