#pragma once

#include "platform/VersionInfoData.h"

#include <QLabel>
#include <QObject>
#include <QPointer>

#include <optional>
#include <string>
#include <string_view>

namespace brenmar {

// Stand-in for the version-information component: holds the version data of one executable
// file, read once each time Enabled or FileName changes while enabled. With no FileName the
// file is the running executable, found by its real path.
class TVersionInfo : public QObject {
    Q_OBJECT
  public:
    explicit TVersionInfo(QObject* parent = nullptr);

    void SetEnabled(bool enabled);
    void SetFileName(const std::string& fileName);

    bool HasData() const { return data_.has_value(); }
    // The selected string table: the first translation, e.g. "041103A4"; empty with no data.
    std::string Translation() const;
    // A string entry of the selected table, in the table's code page; empty when it is missing
    // or there is no data.
    std::string Value(std::string_view name) const;

  signals:
    void DataChanged();

  private:
    void Reload();

    bool enabled_ = false;
    std::string fileName_;
    std::optional<VersionData> data_;
};

// A label that shows one string entry of a TVersionInfo as plain text (an "&" is no
// accelerator) and sizes itself to it, keeping its top-left corner.
class TVersionInfoLabel : public QLabel {
    Q_OBJECT
  public:
    void SetVersionInfo(TVersionInfo* versionInfo);

  protected:
    TVersionInfoLabel(std::string entryName, QWidget* parent);

  private:
    void Refresh();

    std::string entryName_;
    QPointer<TVersionInfo> versionInfo_;
};

class TVersionInfoFileVersionLabel : public TVersionInfoLabel {
    Q_OBJECT
  public:
    explicit TVersionInfoFileVersionLabel(QWidget* parent = nullptr)
        : TVersionInfoLabel("FileVersion", parent) {}
};

class TVersionInfoLegalCopyrightLabel : public TVersionInfoLabel {
    Q_OBJECT
  public:
    explicit TVersionInfoLegalCopyrightLabel(QWidget* parent = nullptr)
        : TVersionInfoLabel("LegalCopyright", parent) {}
};

} // namespace brenmar
