// The version data reader on any bytes: no crash, and what it finds is readable.
#include "platform/VersionInfoData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto parsed = brenmar::ParseVersionData(bytes)) {
        const std::string table = brenmar::FirstTranslationName(*parsed);
        (void)brenmar::StringEntry(*parsed, table, "FileVersion");
    }
    return 0;
}
