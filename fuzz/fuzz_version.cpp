// The version data reader on any bytes, both as the data itself and as an executable file that
// may hold it: no crash, what it finds is readable, and a section found lies inside the bytes.
#include "platform/VersionInfoData.h"
#include "platform/VersionInfoElf.h"

#include <cstdlib>

namespace {

void ReadEntries(std::string_view bytes) {
    if (const auto parsed = brenmar::ParseVersionData(bytes)) {
        const std::string table = brenmar::FirstTranslationName(*parsed);
        (void)brenmar::StringEntry(*parsed, table, "FileVersion");
        (void)brenmar::StringEntry(*parsed, table, "LegalCopyright");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ReadEntries(bytes);
    if (const auto section = brenmar::FindElfSection(bytes, brenmar::VersionDataSectionName)) {
        if (section->size() > brenmar::MaxElfSectionSize || section->size() > size ||
            bytes.find(*section) == std::string_view::npos) {
            std::abort();
        }
        ReadEntries(*section);
    }
    return 0;
}
