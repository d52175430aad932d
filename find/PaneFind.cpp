#include "find/PaneFind.h"

#include "find/MatchScan.h"

#include <algorithm>

namespace brenmar {
namespace {

// Searched backwards a piece at a time, each twice the one before, so that a long line is walked
// a few times at most.
constexpr std::size_t FirstPiece = std::size_t{1} << 20;

struct Hit {
    std::size_t start;
    std::size_t length;
};

// The latest place at or before `at` where a walk may begin that finds the matches from `at` on
// as a walk from the line's start does.
std::size_t WalkStart(const PaneStore& store, const FindNeedle& needle, std::size_t at,
                      const WalkPoints& points) {
    if (needle.walksFromAnywhere()) {
        return at;
    }
    std::size_t start = store.lineStart(store.lineOf(at));
    if (points.matchEnd <= at) {
        start = std::max(start, points.matchEnd);
    }
    if (points.count != nullptr) {
        start = std::max(start, points.count->resumeAtOrBefore(at));
    }
    return start;
}

// The first match that begins in [at, to), the walk starting at `from`.
std::optional<Hit> FirstMatch(const PaneStore& store, const FindNeedle& needle, std::size_t from,
                              std::size_t at, std::size_t to) {
    std::optional<Hit> first;
    MatchScan(store, needle).walk(from, to, [&](std::size_t start, std::size_t length) {
        if (start < at) {
            return true;
        }
        first = Hit{start, length};
        return false;
    });
    return first;
}

// The last match that begins in [0, before).
std::optional<Hit> LastMatch(const PaneStore& store, const FindNeedle& needle, std::size_t before,
                             const WalkPoints& points) {
    MatchScan scan(store, needle);
    std::size_t piece = FirstPiece;
    for (std::size_t to = before; to > 0; piece *= 2) {
        const std::size_t from = WalkStart(store, needle, to > piece ? to - piece : 0, points);
        std::optional<Hit> last;
        scan.walk(from, to, [&](std::size_t start, std::size_t length) {
            last = Hit{start, length};
            return true;
        });
        if (last) {
            return last;
        }
        to = from;
    }
    return std::nullopt;
}

std::optional<PaneMatch> MatchOf(const std::optional<Hit>& hit, bool wrapped) {
    if (!hit) {
        return std::nullopt;
    }
    return PaneMatch{hit->start, hit->start + hit->length, wrapped};
}

} // namespace

std::optional<PaneMatch> FindForward(const PaneStore& store, const FindNeedle& needle,
                                     std::size_t at, WalkPoints points) {
    if (needle.empty()) {
        return std::nullopt;
    }
    at = std::min(at, store.size());
    if (const auto ahead =
            FirstMatch(store, needle, WalkStart(store, needle, at, points), at, store.size())) {
        return MatchOf(ahead, false);
    }
    return MatchOf(FirstMatch(store, needle, 0, 0, at), true);
}

std::optional<PaneMatch> FindBackward(const PaneStore& store, const FindNeedle& needle,
                                      std::size_t before, WalkPoints points) {
    if (needle.empty()) {
        return std::nullopt;
    }
    before = std::min(before, store.size());
    if (const auto behind = LastMatch(store, needle, before, points)) {
        return MatchOf(behind, false);
    }
    return MatchOf(LastMatch(store, needle, store.size(), points), true);
}

} // namespace brenmar
