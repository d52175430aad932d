// The list file reader on any bytes; what it reads, written and read again, stays the same.
#include "servers/TextListFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const brenmar::TextView bytes(reinterpret_cast<const char*>(data), size);
    const auto lines = brenmar::ParseTextList(bytes);
    if (brenmar::ParseTextList(brenmar::FormatTextList(lines)) != lines) {
        std::abort();
    }
    return 0;
}
