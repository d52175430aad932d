#include "find/LineCursor.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brenmar {
namespace {

// How many CR LF begin in [from, to); bytes[to] may be the LF of the last.
std::size_t CountLineBreaks(TextView bytes, std::size_t from, std::size_t to) {
    std::size_t count = 0;
    std::size_t at = from;
#if defined(__SSE2__)
    // Each CR LF adds one to its lane (a compare gives -1); the lanes are summed before any can
    // pass 255.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    for (bool more = true; more;) {
        __m128i lanes = zero;
        int round = 0;
        for (; round < 255 && to - at >= 16 && at + 17 <= bytes.size(); ++round, at += 16) {
            const auto* here = reinterpret_cast<const __m128i*>(bytes.data() + at);
            const auto* next = reinterpret_cast<const __m128i*>(bytes.data() + at + 1);
            lanes = _mm_sub_epi8(lanes, _mm_and_si128(_mm_cmpeq_epi8(_mm_loadu_si128(here), cr),
                                                      _mm_cmpeq_epi8(_mm_loadu_si128(next), lf)));
        }
        sums = _mm_add_epi64(sums, _mm_sad_epu8(lanes, zero));
        more = round == 255;
    }
    count = static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
            static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
#endif
    for (; at < to && at + 1 < bytes.size(); ++at) {
        if (bytes[at] == '\r' && bytes[at + 1] == '\n') {
            ++count;
        }
    }
    return count;
}

// Where the last CR LF that begins in [from, to) begins; there is one.
std::size_t LastLineBreak(TextView bytes, std::size_t from, std::size_t to) {
    std::size_t at = to;
    while (at > from) {
        const void* lf = ::memrchr(bytes.data() + from + 1, '\n', at - from);
        if (lf == nullptr) {
            break;
        }
        at = static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) - 1;
        if (bytes[at] == '\r') {
            return at;
        }
    }
    return from;
}

} // namespace

void LineCursor::place(std::size_t line, std::size_t start) {
    line_ = line;
    start_ = start;
    known_ = start;
    placed_ = true;
}

// Onwards, counting the line breaks on the way costs what the walk reads anyway, so a walk
// through a line of any length stays linear; only a step back asks the index. Either way the
// cursor keeps what it learnt: no CR LF begins before the offset asked for in its line.
void LineCursor::moveTo(std::size_t offset) {
    if (placed_ && offset >= start_ && offset <= known_ + 1) {
        return;
    }
    if (placed_ && offset > known_) {
        const TextView bytes = store_.bytes();
        if (const std::size_t passed = CountLineBreaks(bytes, known_, offset - 1); passed > 0) {
            const std::size_t start = LastLineBreak(bytes, known_, offset - 1) + 2;
            place(line_ + passed, start);
        }
        known_ = offset - 1;
        return;
    }
    const std::size_t line = store_.lineOf(offset);
    place(line, store_.lineStart(line));
    known_ = std::max(start_, offset > 0 ? offset - 1 : 0);
}

} // namespace brenmar
