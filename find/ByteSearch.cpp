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
    // A match at a shift of `shift` overlaps one at 0 when, for each byte they share, some byte
    // matches at both needle places.
    const auto agree = [this](std::size_t a, std::size_t b) {
        return (lowered_[a] | caseBits_[b]) == (lowered_[b] | caseBits_[a]);
    };
    for (std::size_t shift = 1; shift < lowered_.size() && !overlaps_; ++shift) {
        bool all = true;
        for (std::size_t i = 0; i + shift < lowered_.size() && all; ++i) {
            all = agree(i, i + shift);
        }
        overlaps_ = all;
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

ByteSearch::Places ByteSearch::candidates(const char* at) const {
    const std::size_t last = lowered_.size() - 1;
    Places places{};
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(lowered_.front());
    const __m128i firstCase = _mm_set1_epi8(caseBits_.front());
    const __m128i lastByte = _mm_set1_epi8(lowered_.back());
    const __m128i lastCase = _mm_set1_epi8(caseBits_.back());
    for (std::size_t i = 0; i < Block; i += 16) {
        const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i));
        const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i + last));
        const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(heads, firstCase), first),
                                           _mm_cmpeq_epi8(_mm_or_si128(tails, lastCase), lastByte));
        places[i / 64] |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(both)))
                          << (i % 64);
    }
#else
    for (std::size_t i = 0; i < Block; ++i) {
        if ((at[i] | caseBits_.front()) == lowered_.front() &&
            (at[i + last] | caseBits_.back()) == lowered_.back()) {
            places[i / 64] |= std::uint64_t{1} << (i % 64);
        }
    }
#endif
    return places;
}

} // namespace brenmar
