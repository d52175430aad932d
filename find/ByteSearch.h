#pragma once

#include "whois/Text.h"

#include <cstddef>
#include <vector>

namespace brenmar {

// Looks for one run of bytes in a larger one, where chosen ASCII letters of the run may stand in
// either case. Sixteen places are tried at once by their first and last byte; only where both
// agree are the bytes between compared.
class ByteSearch {
  public:
    // foldable[i]: needle[i] is an ASCII letter that matches A-Z and a-z alike.
    ByteSearch(TextView needle, const std::vector<bool>& foldable);

    std::size_t size() const { return lowered_.size(); }
    // The first place at or after `from` where the needle stands in `bytes`, or TextView::npos.
    std::size_t find(TextView bytes, std::size_t from) const;

  private:
    bool matchesAt(const char* at) const;

    // The needle with its foldable letters in lower case, and 0x20 at those places: a byte b
    // matches there when (b | 0x20) is the lower-case letter.
    Text lowered_;
    Text caseBits_;
    bool folds_ = false;
};

} // namespace brenmar
