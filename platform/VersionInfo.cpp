#include "platform/VersionInfo.h"

#include "platform/Cp932.h"
#include "platform/VersionInfoElf.h"

#include <filesystem>
#include <utility>

namespace brenmar {
namespace {

std::string RunningExecutablePath() {
    std::error_code error;
    return std::filesystem::canonical("/proc/self/exe", error).string();
}

std::optional<VersionData> ReadVersionData(const std::string& path) {
    const auto section = ReadElfSection(path, VersionDataSectionName);
    if (!section) {
        return std::nullopt;
    }
    return ParseVersionData(*section);
}

} // namespace

TVersionInfo::TVersionInfo(QObject* parent) : QObject(parent) {}

void TVersionInfo::SetEnabled(bool enabled) {
    if (enabled != enabled_) {
        enabled_ = enabled;
        Reload();
    }
}

void TVersionInfo::SetFileName(const std::string& fileName) {
    if (fileName != fileName_) {
        fileName_ = fileName;
        Reload();
    }
}

void TVersionInfo::Reload() {
    data_.reset();
    if (enabled_) {
        data_ = ReadVersionData(fileName_.empty() ? RunningExecutablePath() : fileName_);
    }
    emit DataChanged();
}

std::string TVersionInfo::Translation() const {
    return data_ ? FirstTranslationName(*data_) : std::string();
}

std::string TVersionInfo::Value(std::string_view name) const {
    return data_ ? StringEntry(*data_, Translation(), name) : std::string();
}

TVersionInfoLabel::TVersionInfoLabel(std::string entryName, QWidget* parent)
    : QLabel(parent), entryName_(std::move(entryName)) {
    setTextFormat(Qt::PlainText);
}

void TVersionInfoLabel::SetVersionInfo(TVersionInfo* versionInfo) {
    if (versionInfo_ != nullptr) {
        disconnect(versionInfo_, nullptr, this, nullptr);
    }
    versionInfo_ = versionInfo;
    if (versionInfo_ != nullptr) {
        connect(versionInfo_, &TVersionInfo::DataChanged, this, &TVersionInfoLabel::Refresh);
    }
    Refresh();
}

void TVersionInfoLabel::Refresh() {
    const std::string value =
        versionInfo_ != nullptr ? versionInfo_->Value(entryName_) : std::string();
    // The version data is written in code page 932, like every text of the program.
    setText(Cp932ToUnicode(value).text);
    adjustSize();
}

} // namespace brenmar
