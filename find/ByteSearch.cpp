#include "find/ByteSearch.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brenmar {

ByteSearch::ByteSearch(TextView needle, const std::vector<bool>& foldable)
    : lowered_(needle), caseBits_(needle.size(), '\0') {
    for (std::size_t i = 0; i < needle.size(); ++i) {
        if (foldable[i]) {
            lowered_[i] = static_cast<char>(lowered_[i] | 0x20);
            caseBits_[i] = 0x20;
            folds_ = true;
        }
    }
}

bool ByteSearch::matchesAt(const char* at) const {
    if (!folds_) {
        return std::memcmp(at, lowered_.data(), lowered_.size()) == 0;
    }
    for (std::size_t i = 0; i < lowered_.size(); ++i) {
        if ((at[i] | caseBits_[i]) != lowered_[i]) {
            return false;
        }
    }
    return true;
}

std::size_t ByteSearch::find(TextView bytes, std::size_t from) const {
    const std::size_t n = lowered_.size();
    if (n == 0 || bytes.size() < n || from > bytes.size() - n) {
        return TextView::npos;
    }
    const std::size_t lastStart = bytes.size() - n;
    const char* data = bytes.data();
    std::size_t at = from;
#if defined(__SSE2__)
    constexpr std::size_t Width = 16;
    const __m128i first = _mm_set1_epi8(lowered_.front());
    const __m128i firstCase = _mm_set1_epi8(caseBits_.front());
    const __m128i last = _mm_set1_epi8(lowered_.back());
    const __m128i lastCase = _mm_set1_epi8(caseBits_.back());
    const auto candidates = [&](const char* start) {
        const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start));
        const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + n - 1));
        const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(heads, firstCase), first),
                                           _mm_cmpeq_epi8(_mm_or_si128(tails, lastCase), last));
        return static_cast<unsigned>(_mm_movemask_epi8(both));
    };
    // Two blocks a round; the tail of the last block may not read past the bytes.
    while (at <= lastStart && lastStart - at >= 2 * Width - 1) {
        unsigned mask = candidates(data + at) | candidates(data + at + Width) << Width;
        while (mask != 0) {
            const auto bit = static_cast<std::size_t>(__builtin_ctz(mask));
            if (matchesAt(data + at + bit)) {
                return at + bit;
            }
            mask &= mask - 1;
        }
        at += 2 * Width;
    }
#endif
    for (; at <= lastStart; ++at) {
        if (matchesAt(data + at)) {
            return at;
        }
    }
    return TextView::npos;
}

} // namespace brenmar
