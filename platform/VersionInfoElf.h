#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brenmar {

// The largest section that ReadElfSection returns; version data is a few hundred bytes.
inline constexpr std::size_t MaxElfSectionSize = 64 * 1024;

// The contents of the section called `sectionName` in the 64-bit little-endian ELF file at
// `path`, read from the section headers. No value when the file cannot be opened, is not such
// an ELF file, is truncated or inconsistent, has no such section, or the section holds no
// file bytes or more than MaxElfSectionSize.
std::optional<std::string> ReadElfSection(const std::string& path, std::string_view sectionName);

// The same for the bytes of such a file already in memory.
std::optional<std::string> FindElfSection(std::string_view fileBytes, std::string_view sectionName);

} // namespace brenmar
