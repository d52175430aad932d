#include "platform/BootstrapRefresh.h"

#include "platform/ProgramFiles.h"
#include "rdap/BootstrapSet.h"
#include "rdap/RdapError.h"
#include "servers/FileReplacement.h"

#include <QStandardPaths>

#include <filesystem>
#include <system_error>

namespace brenmar {
namespace {

// When the copy was last tried for a refresh: the time of this file.
constexpr const char* StampName = "last-refresh";

bool OlderThan(const std::filesystem::path& path, std::chrono::hours age) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(path, error);
    return error || std::filesystem::file_time_type::clock::now() - written > age;
}

} // namespace

std::string UserRdapFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString() +
           "/rdap";
}

std::string ShippedRdapFolder() {
    return FindProgramFiles().shipped + "rdap";
}

BootstrapRefresh::BootstrapRefresh(const std::string& folder, const QUrl& source, QObject* parent)
    : QObject(parent), folder_(folder), source_(source) {
    transport_.setEvents(this);
    fileTime_.setSingleShot(true);
    fileTime_.setInterval(FileLimit);
    connect(&fileTime_, &QTimer::timeout, this, [this] {
        transport_.abort();
        fail(QStringLiteral("%1 が 2 分以内に届きません")
                 .arg(QString::fromLatin1(BootstrapSet::FileNames[next_ - 1])));
    });
}

bool BootstrapRefresh::due() const {
    const std::filesystem::path folder(folder_);
    return OlderThan(folder / StampName, Interval) && OlderThan(folder / "dns.json", Interval);
}

void BootstrapRefresh::refreshIfDue() {
    if (running() || !due()) {
        return;
    }
    // The attempt counts whatever its end: a failing source is tried again a day later.
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    try {
        ReplaceFileContent(folder_ + "/" + StampName, {});
    } catch (const std::exception& e) {
        fail(QString::fromUtf8(e.what()));
        return;
    }
    fetched_.clear();
    next_ = 1;
    fetchNext();
}

void BootstrapRefresh::fetchNext() {
    const QString name = QString::fromLatin1(BootstrapSet::FileNames[next_ - 1]);
    transport_.get(source_.resolved(QUrl(name)).toString().toStdString(), "application/json");
    fileTime_.start();
}

void BootstrapRefresh::finished(RdapResponse response) {
    fileTime_.stop();
    const std::string name = BootstrapSet::FileNames[next_ - 1];
    if (!response.error.empty()) {
        fail(QString::fromStdString(response.error));
        return;
    }
    if (response.httpStatus != 200) {
        fail(QStringLiteral("HTTP %1").arg(response.httpStatus));
        return;
    }
    std::string bytes = std::move(response.body);
    try {
        BootstrapRegistry::Parse(bytes, static_cast<BootstrapRegistry::Kind>(next_ - 1), name);
    } catch (const RdapError& error) {
        fail(QString::fromUtf8(error.what()));
        return;
    }
    fetched_[name] = std::move(bytes);
    if (++next_ <= BootstrapSet::FileNames.size()) {
        fetchNext();
        return;
    }
    next_ = 0;
    try {
        for (const auto& [file, content] : fetched_) {
            ReplaceFileContent(folder_ + "/" + file, content);
        }
    } catch (const std::exception& e) {
        fail(QString::fromUtf8(e.what()));
        return;
    }
    emit refreshed();
}

void BootstrapRefresh::fail(const QString& reason) {
    next_ = 0;
    const QString message = QStringLiteral("RDAP ブートストラップを更新できません: ") + reason;
    emit failed(message);
    if (events_ != nullptr) {
        events_->refreshFailed(message.toStdString());
    }
}

} // namespace brenmar
