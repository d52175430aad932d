#pragma once

#include "text/Text.h"

#include <iconv.h>

#include <stdexcept>
#include <string>

namespace brenmar::test {

// The code page 932 bytes of UTF-8 text, so that test rows can be written as they read.
inline Text Sjis(const std::string& utf8) {
    iconv_t converter = iconv_open("CP932", "UTF-8");
    Text out(utf8.size() * 2, '\0');
    char* in = const_cast<char*>(utf8.data());
    char* outPos = out.data();
    std::size_t inLeft = utf8.size();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(converter, &in, &inLeft, &outPos, &outLeft);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1)) {
        throw std::runtime_error("no code page 932 form: " + utf8);
    }
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace brenmar::test
