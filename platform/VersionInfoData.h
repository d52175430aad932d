#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brenmar {

// The version data that an executable carries in its ELF section ".brenmar_version", written by
// cmake/VersionData.cmake. Linux executables have no version resource, so this is our own format
// holding the same items. All integers are little-endian.
//
//   offset  size  item
//   0       4     magic "BRVI"
//   4       2     format version, 1
//   6       8     fixed file version: major, minor, release, build (four u16)
//   14      8     fixed product version (four u16)
//   22      2     translation count N
//   24      4N    translations: language (u16), code page (u16)
//   ...     2     string table count T
//   then T string tables, each:
//                 name (NUL-terminated, eight hex digits: language and code page)
//                 entry count E (u16)
//                 E entries: key (NUL-terminated), value (NUL-terminated)
//
// Keys and values are bytes of the table's code page. Bytes after the last table are ignored.
inline constexpr std::string_view VersionDataSectionName = ".brenmar_version";
inline constexpr std::string_view VersionDataMagic = "BRVI";
inline constexpr std::uint16_t VersionDataFormat = 1;

struct VersionTranslation {
    std::uint16_t language = 0;
    std::uint16_t codePage = 0;
};

struct VersionStringTable {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
};

struct VersionData {
    std::array<std::uint16_t, 4> fixedFileVersion{};
    std::array<std::uint16_t, 4> fixedProductVersion{};
    std::vector<VersionTranslation> translations;
    std::vector<VersionStringTable> stringTables;
};

// Any malformed or truncated input gives no data. Nothing is sized from a count in the input
// before the items it counts have been read, so a forged count cannot make it allocate.
std::optional<VersionData> ParseVersionData(std::string_view bytes);

// The first translation as eight upper-case hexadecimal digits, language first ("041103A4");
// empty when there is none.
std::string FirstTranslationName(const VersionData& data);

// The value of `key` in the string table named `table`, or empty when either is missing. The
// first entry of that name wins.
std::string StringEntry(const VersionData& data, std::string_view table, std::string_view key);

} // namespace brenmar
