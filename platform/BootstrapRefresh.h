#pragma once

#include "platform/RdapTransport.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <map>
#include <string>

namespace brenmar {

// The user's copy of IANA's four bootstrap files in `folder`, refreshed in the background: at
// most once a day, and only while the copy is older than a day. All four are fetched and each
// must read as a bootstrap file before any replaces the copy, so a failure keeps the copy whole.
class BootstrapRefresh : public QObject {
    Q_OBJECT
  public:
    static constexpr std::chrono::hours Interval{24};

    BootstrapRefresh(const std::string& folder, const QUrl& source, QObject* parent = nullptr);

    // Starts a refresh when one is due; returns at once.
    void refreshIfDue();
    RdapTransport& transport() { return transport_; }
    bool running() const { return next_ != 0 && next_ <= 4; }

  signals:
    void refreshed();
    void failed(const QString& message);

  private:
    bool due() const;
    void fetchNext();
    void fileArrived(const RdapResponse& response);
    void fail(const QString& reason);

    std::string folder_;
    QUrl source_;
    RdapTransport transport_;
    // The file being fetched, counted from 1; 0 while none is.
    std::size_t next_ = 0;
    std::map<std::string, std::string> fetched_;
};

// The folder of the user's RDAP files: "rdap" in the program's configuration folder.
std::string UserRdapFolder();
// The folder of the bootstrap snapshot shipped with the program: "rdap" among its shipped files.
std::string ShippedRdapFolder();

} // namespace brenmar
