#pragma once

#include "text/Text.h"

#include <iconv.h>

#include <optional>

namespace brenmar::test {

// glibc's own ISO-2022-JP to CP932 conversion, the reference the decoder is held against.
class IconvJisToCp932 {
  public:
    IconvJisToCp932();
    ~IconvJisToCp932();
    IconvJisToCp932(const IconvJisToCp932&) = delete;
    IconvJisToCp932& operator=(const IconvJisToCp932&) = delete;

    // The CP932 bytes of the whole text, or nothing when iconv refuses any of it.
    std::optional<Text> convert(TextView iso2022jp);

  private:
    iconv_t cd_;
};

} // namespace brenmar::test
