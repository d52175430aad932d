#pragma once

#include "text/Text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace brenmar {

// One run of bytes to look for, where chosen ASCII letters may stand in either case. Places are
// tried Block at a time by the run's first and last byte; only where both agree are the bytes
// between compared.
class ByteSearch {
  public:
    static constexpr std::size_t Block = 256;
    // Bit b of word w stands for the start at[64 * w + b].
    using Places = std::array<std::uint64_t, Block / 64>;

    // foldable[i]: needle[i] is an ASCII letter that matches A-Z and a-z alike.
    ByteSearch(TextView needle, const std::vector<bool>& foldable);

    std::size_t size() const { return lowered_.size(); }
    // The starts in at[0, Block) where the first and last bytes agree; reads at[0] up to
    // at[Block - 1 + size() - 1].
    Places candidates(const char* at) const;
    // Whether the whole run stands at `at`; reads size() bytes.
    bool matchesAt(const char* at) const;
    // Whether two places less than size() apart can both match: only then does where a walk
    // begins change which matches it finds.
    bool overlapsItself() const { return overlaps_; }

  private:
    // The needle with its foldable letters in lower case, and 0x20 at those places: a byte b
    // matches there when (b | 0x20) is the lower-case letter.
    Text lowered_;
    Text caseBits_;
    bool folds_ = false;
    bool overlaps_ = false;
};

} // namespace brenmar
