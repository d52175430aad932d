#include "platform/VersionInfoElf.h"

#include <cstdint>
#include <fstream>

namespace brenmar {
namespace {

constexpr std::size_t ElfHeaderSize = 64;
constexpr std::size_t SectionHeaderSize = 64;
constexpr std::uint32_t SectionTypeNoBits = 8;

std::uint64_t LittleEndian(const std::string& bytes, std::size_t offset, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;) {
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    }
    return value;
}

// A file read only at offsets checked against its size.
class BoundedFile {
  public:
    explicit BoundedFile(const std::string& path) : in_(path, std::ios::binary) {
        if (in_) {
            in_.seekg(0, std::ios::end);
            const std::streamoff end = in_.tellg();
            size_ = end > 0 ? static_cast<std::uint64_t>(end) : 0;
        }
    }

    bool contains(std::uint64_t offset, std::uint64_t count) const {
        return offset <= size_ && count <= size_ - offset;
    }

    std::optional<std::string> read(std::uint64_t offset, std::uint64_t count) {
        if (!contains(offset, count)) {
            return std::nullopt;
        }
        std::string bytes(static_cast<std::size_t>(count), '\0');
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(offset));
        in_.read(bytes.data(), static_cast<std::streamsize>(count));
        if (!in_) {
            return std::nullopt;
        }
        return bytes;
    }

  private:
    std::ifstream in_;
    std::uint64_t size_ = 0;
};

// The same reads over bytes already in memory.
class BoundedBytes {
  public:
    explicit BoundedBytes(std::string_view bytes) : bytes_(bytes) {}

    bool contains(std::uint64_t offset, std::uint64_t count) const {
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }

    std::optional<std::string> read(std::uint64_t offset, std::uint64_t count) const {
        if (!contains(offset, count)) {
            return std::nullopt;
        }
        return std::string(
            bytes_.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(count)));
    }

  private:
    std::string_view bytes_;
};

struct SectionHeader {
    std::uint32_t name = 0;
    std::uint32_t type = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

template <typename Source>
std::optional<SectionHeader> ReadSectionHeader(Source& file, std::uint64_t tableOffset,
                                               std::uint64_t entrySize, std::uint16_t index) {
    // The table's extent was checked against the file size, so this cannot overflow.
    const auto header = file.read(tableOffset + index * entrySize, SectionHeaderSize);
    if (!header) {
        return std::nullopt;
    }
    return SectionHeader{static_cast<std::uint32_t>(LittleEndian(*header, 0, 4)),
                         static_cast<std::uint32_t>(LittleEndian(*header, 4, 4)),
                         LittleEndian(*header, 24, 8), LittleEndian(*header, 32, 8)};
}

template <typename Source>
std::optional<std::string> FindSection(Source& file, std::string_view sectionName) {
    const auto header = file.read(0, ElfHeaderSize);
    if (!header || header->compare(0, 4,
                                   "\x7f"
                                   "ELF") != 0) {
        return std::nullopt;
    }
    constexpr char Class64 = 2;
    constexpr char LittleEndianData = 1;
    if ((*header)[4] != Class64 || (*header)[5] != LittleEndianData) {
        return std::nullopt;
    }
    const std::uint64_t tableOffset = LittleEndian(*header, 0x28, 8);
    const std::uint64_t entrySize = LittleEndian(*header, 0x3A, 2);
    const auto count = static_cast<std::uint16_t>(LittleEndian(*header, 0x3C, 2));
    const auto namesIndex = static_cast<std::uint16_t>(LittleEndian(*header, 0x3E, 2));
    if (entrySize < SectionHeaderSize || namesIndex >= count ||
        !file.contains(tableOffset, entrySize * count)) {
        return std::nullopt;
    }
    const auto names = ReadSectionHeader(file, tableOffset, entrySize, namesIndex);
    if (!names || names->type == SectionTypeNoBits || !file.contains(names->offset, names->size)) {
        return std::nullopt;
    }
    // A name matches when its bytes are followed by the terminating NUL inside the name table.
    std::string wanted(sectionName);
    wanted.push_back('\0');
    for (std::uint16_t i = 0; i < count; ++i) {
        const auto section = ReadSectionHeader(file, tableOffset, entrySize, i);
        if (!section) {
            return std::nullopt;
        }
        if (section->name >= names->size || wanted.size() > names->size - section->name) {
            continue;
        }
        const auto name = file.read(names->offset + section->name, wanted.size());
        if (!name || *name != wanted) {
            continue;
        }
        if (section->type == SectionTypeNoBits || section->size > MaxElfSectionSize) {
            return std::nullopt;
        }
        return file.read(section->offset, section->size);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> ReadElfSection(const std::string& path, std::string_view sectionName) {
    BoundedFile file(path);
    return FindSection(file, sectionName);
}

std::optional<std::string> FindElfSection(std::string_view fileBytes,
                                          std::string_view sectionName) {
    BoundedBytes file(fileBytes);
    return FindSection(file, sectionName);
}

} // namespace brenmar
