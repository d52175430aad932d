#pragma once

#include "platform/RdapTransport.h"
#include "rdap/BootstrapRefreshApi.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <map>
#include <string>

namespace brenmar {

// The user's copy of IANA's four bootstrap files in `folder`, refreshed in the background: at
// most once a day, and only while the copy is older than a day. All four are fetched and each
// must read as a bootstrap file before any replaces the copy, so a failure keeps the copy whole.
// A file that takes over two minutes fails the refresh.
class BootstrapRefresh : public QObject, public BootstrapRefreshApi, private RdapTransportEvents {
    Q_OBJECT
  public:
    static constexpr std::chrono::hours Interval{24};
    static constexpr std::chrono::minutes FileLimit{2};

    BootstrapRefresh(const std::string& folder, const QUrl& source, QObject* parent = nullptr);

    void setEvents(BootstrapRefreshEvents* events) override { events_ = events; }
    void refreshIfDue() override;
    RdapTransport& transport() { return transport_; }
    bool running() const { return next_ != 0 && next_ <= 4; }

  signals:
    void refreshed();
    void failed(const QString& message);

  private:
    bool due() const;
    void fetchNext();
    void answerBegins(const std::string& /*url*/) override {}
    void peerActive() override {}
    void finished(RdapResponse response) override;
    void fail(const QString& reason);

    std::string folder_;
    QUrl source_;
    BootstrapRefreshEvents* events_ = nullptr;
    RdapTransport transport_;
    QTimer fileTime_;
    // The file being fetched, counted from 1; 0 while none is.
    std::size_t next_ = 0;
    std::map<std::string, std::string> fetched_;
};

// The folder of the user's RDAP files: "rdap" in the program's configuration folder.
std::string UserRdapFolder();
// The folder of the bootstrap snapshot shipped with the program: "rdap" among its shipped files.
std::string ShippedRdapFolder();

} // namespace brenmar
