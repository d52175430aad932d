// DecodeJisText against the plain reference decoder: any difference is a finding.
#include "fuzz/ReferenceJisDecode.h"
#include "text/JisDecode.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const brenmar::TextView input(reinterpret_cast<const char*>(data), size);
    if (brenmar::DecodeJisText(input) != brenmar::reference::DecodeJisText(input)) {
        std::abort();
    }
    if (size >= 2) {
        const std::uint32_t code = static_cast<std::uint32_t>(data[0] << 8 | data[1]);
        if (brenmar::JisToSjis(code) != brenmar::reference::JisToSjis(data[0], data[1])) {
            std::abort();
        }
    }
    return 0;
}
