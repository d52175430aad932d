#include "platform/VersionInfoData.h"

#include <cstdio>

namespace brenmar {
namespace {

// Reads the format front to back; every read checks the bytes left and fails for good once
// one runs short.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}

    bool ok() const { return ok_; }

    std::uint16_t u16() {
        if (rest_.size() < 2) {
            ok_ = false;
            return 0;
        }
        const auto low = static_cast<unsigned char>(rest_[0]);
        const auto high = static_cast<unsigned char>(rest_[1]);
        rest_.remove_prefix(2);
        return static_cast<std::uint16_t>(low | (high << 8));
    }

    std::string_view zeroTerminated() {
        const std::size_t end = rest_.find('\0');
        if (end == std::string_view::npos) {
            ok_ = false;
            return {};
        }
        const std::string_view text = rest_.substr(0, end);
        rest_.remove_prefix(end + 1);
        return text;
    }

    bool skipPrefix(std::string_view prefix) {
        if (rest_.substr(0, prefix.size()) != prefix) {
            ok_ = false;
            return false;
        }
        rest_.remove_prefix(prefix.size());
        return true;
    }

  private:
    std::string_view rest_;
    bool ok_ = true;
};

} // namespace

std::optional<VersionData> ParseVersionData(std::string_view bytes) {
    Reader in(bytes);
    if (!in.skipPrefix(VersionDataMagic) || in.u16() != VersionDataFormat) {
        return std::nullopt;
    }
    VersionData data;
    for (auto& part : data.fixedFileVersion) {
        part = in.u16();
    }
    for (auto& part : data.fixedProductVersion) {
        part = in.u16();
    }
    const std::uint16_t translationCount = in.u16();
    for (std::uint16_t i = 0; i < translationCount && in.ok(); ++i) {
        VersionTranslation translation;
        translation.language = in.u16();
        translation.codePage = in.u16();
        data.translations.push_back(translation);
    }
    const std::uint16_t tableCount = in.u16();
    for (std::uint16_t t = 0; t < tableCount && in.ok(); ++t) {
        VersionStringTable table;
        table.name = in.zeroTerminated();
        const std::uint16_t entryCount = in.u16();
        for (std::uint16_t e = 0; e < entryCount && in.ok(); ++e) {
            const std::string_view key = in.zeroTerminated();
            const std::string_view value = in.zeroTerminated();
            table.entries.emplace_back(key, value);
        }
        data.stringTables.push_back(std::move(table));
    }
    if (!in.ok()) {
        return std::nullopt;
    }
    return data;
}

std::string FirstTranslationName(const VersionData& data) {
    if (data.translations.empty()) {
        return {};
    }
    char name[9];
    std::snprintf(name, sizeof name, "%04X%04X",
                  static_cast<unsigned>(data.translations[0].language),
                  static_cast<unsigned>(data.translations[0].codePage));
    return name;
}

std::string StringEntry(const VersionData& data, std::string_view table, std::string_view key) {
    for (const auto& candidate : data.stringTables) {
        if (candidate.name != table) {
            continue;
        }
        for (const auto& [entryKey, value] : candidate.entries) {
            if (entryKey == key) {
                return value;
            }
        }
        return {};
    }
    return {};
}

} // namespace brenmar
