// The logo's bitmap reader on any bytes: a picture, or the read or bitmap error, never a crash;
// and no allocation larger than what the bytes could describe. Uncompressed pixels take at
// least one bit of the file each and four bytes of the picture, so the picture stays within 32
// times the file; a run-length coded picture may be mostly implied and is held to its cap.
#include "platform/BitmapLoader.h"
#include "platform/Exceptions.h"

#include <sanitizer/allocator_interface.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

constexpr std::size_t Slack = 64 * 1024;
constexpr std::size_t RunLengthCap = std::size_t{4} << 24; // 2^24 pixels of four bytes

std::size_t largestAllocation = 0;

void OnAllocation(const volatile void* /*pointer*/, std::size_t size) {
    if (size > largestAllocation) {
        largestAllocation = size;
    }
}
void OnRelease(const volatile void* /*pointer*/) {}

std::uint32_t U32(std::string_view bytes, std::size_t at) {
    if (bytes.size() < at + 4) {
        return 0;
    }
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

bool RunLengthCoded(std::string_view bytes) {
    const std::uint32_t headerSize = U32(bytes, 14);
    const std::uint32_t compression = U32(bytes, 30);
    return headerSize != 12 && (compression == 1 || compression == 2);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnRelease);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    largestAllocation = 0;
    try {
        const QImage picture = brenmar::DecodeBitmap(bytes);
        if (picture.isNull() != bytes.empty()) {
            std::abort(); // only no bytes at all make the empty picture
        }
    } catch (const brenmar::EReadError&) {
    } catch (const brenmar::EInvalidGraphic&) {
    }
    const std::size_t allowed = (RunLengthCoded(bytes) ? RunLengthCap : 32 * size) + Slack;
    if (largestAllocation > allowed) {
        std::abort();
    }
    return 0;
}
