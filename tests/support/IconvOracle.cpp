#include "tests/support/IconvOracle.h"

#include <stdexcept>

namespace brenmar::test {

IconvJisToCp932::IconvJisToCp932() : cd_(iconv_open("CP932", "ISO-2022-JP")) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error("iconv has no ISO-2022-JP to CP932 conversion");
    }
}

IconvJisToCp932::~IconvJisToCp932() {
    iconv_close(cd_);
}

std::optional<Text> IconvJisToCp932::convert(TextView iso2022jp) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    Text input(iso2022jp);
    // CP932 never takes more bytes than ISO-2022-JP for the same text.
    Text output(input.size() + 16, '\0');
    char* in = input.data();
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    if (iconv(cd_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) ||
        iconv(cd_, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1)) {
        return std::nullopt;
    }
    output.resize(output.size() - outLeft);
    return output;
}

} // namespace brenmar::test
