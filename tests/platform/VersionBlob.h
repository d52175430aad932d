#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brenmar::test {

// Writes version data in the executable's format, item by item, so that a test can build the
// data it needs, malformed data included.
class VersionBlob {
  public:
    VersionBlob& raw(std::string_view bytes) {
        bytes_ += bytes;
        return *this;
    }
    VersionBlob& u16(std::uint16_t value) {
        bytes_ += static_cast<char>(value & 0xFF);
        bytes_ += static_cast<char>(value >> 8);
        return *this;
    }
    VersionBlob& text(std::string_view value) {
        bytes_ += value;
        bytes_ += '\0';
        return *this;
    }
    VersionBlob& version(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
        return u16(a).u16(b).u16(c).u16(d);
    }
    const std::string& bytes() const { return bytes_; }

  private:
    std::string bytes_;
};

using Entries = std::vector<std::pair<std::string, std::string>>;

// Data with one translation and one string table named `table`.
inline std::string OneTableBlob(std::uint16_t language, std::uint16_t codePage,
                                std::string_view table, const Entries& entries) {
    VersionBlob blob;
    blob.raw("BRVI").u16(1).version(3, 3, 3, 4).version(3, 3, 3, 4);
    blob.u16(1).u16(language).u16(codePage);
    blob.u16(1).text(table).u16(static_cast<std::uint16_t>(entries.size()));
    for (const auto& [key, value] : entries) {
        blob.text(key).text(value);
    }
    return blob.bytes();
}

// Data shaped as the program's own, with the given notice.
inline std::string ProgramLikeBlob(std::string_view notice) {
    return OneTableBlob(0x0411, 932, "041103A4",
                        {{"CompanyName", ""},
                         {"FileVersion", "3.3.3.4"},
                         {"LegalCopyright", std::string(notice)},
                         {"ProductName", "BrenmarWhois"}});
}

} // namespace brenmar::test
