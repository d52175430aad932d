#include "find/PaneFind.h"

#include "find/MatchScan.h"

#include <algorithm>

namespace brenmar {
namespace {

// Searched backwards a piece at a time, each walked from a line's start.
constexpr std::size_t Piece = std::size_t{1} << 20;

struct Hit {
    std::size_t start;
    std::size_t length;
};

// The first match that begins in [at, to), the walk starting at `from`, a line's start.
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
std::optional<Hit> LastMatch(const PaneStore& store, const FindNeedle& needle, std::size_t before) {
    MatchScan scan(store, needle);
    for (std::size_t to = before; to > 0;) {
        const std::size_t from = store.lineStart(store.lineOf(to > Piece ? to - Piece : 0));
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
                                     std::size_t at) {
    if (needle.empty()) {
        return std::nullopt;
    }
    at = std::min(at, store.size());
    const std::size_t lineStart = store.lineStart(store.lineOf(at));
    if (const auto ahead = FirstMatch(store, needle, lineStart, at, store.size())) {
        return MatchOf(ahead, false);
    }
    return MatchOf(FirstMatch(store, needle, 0, 0, at), true);
}

std::optional<PaneMatch> FindBackward(const PaneStore& store, const FindNeedle& needle,
                                      std::size_t before) {
    if (needle.empty()) {
        return std::nullopt;
    }
    before = std::min(before, store.size());
    if (const auto behind = LastMatch(store, needle, before)) {
        return MatchOf(behind, false);
    }
    return MatchOf(LastMatch(store, needle, store.size()), true);
}

} // namespace brenmar
