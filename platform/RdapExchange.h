#pragma once

#include "platform/BootstrapRefresh.h"
#include "platform/RdapTransport.h"
#include "rdap/ServerChoice.h"
#include "whois/ExchangeWindow.h"

#include <QByteArray>
#include <QObject>

#include <set>
#include <string>
#include <vector>

namespace brenmar {

// One RDAP query at a time for the window: the query box's text turned into a request, its
// service from the server box's URL or from IANA's bootstrap registry, the answer shown as lines
// in the pane and its exact bytes kept for saving. Status texts as for a whois query.
class RdapExchange : public QObject {
    Q_OBJECT
  public:
    // The bootstrap registry is read from `userFolder` where it has a copy, else from
    // `shippedFolder`; the copy is refreshed from `bootstrapSource`.
    RdapExchange(ExchangeWindow& window, const std::string& userFolder,
                 const std::string& shippedFolder, const QUrl& bootstrapSource,
                 QObject* parent = nullptr);

    // Starts a query for `choice` (an RDAP base URL, or the bootstrap registry); a query still
    // running is dropped. `serverEntries` is the server list, for suggesting a whois server
    // where RDAP has none.
    void start(const ServerChoice& choice, const std::vector<std::string>& serverEntries);
    // Ends a running query with "中断しました"; does nothing when none runs.
    void stop();
    bool running() const { return transport_.running(); }
    // The bytes of the last answer that arrived (or as far as it arrived), exactly as sent.
    const QByteArray& lastAnswer() const { return lastAnswer_; }
    RdapTransport& transport() { return transport_; }
    BootstrapRefresh& refresh() { return refresh_; }

  private:
    void answerBegins(const QString& host);
    void finished(const RdapResponse& response);
    void refreshFailed(const QString& message);
    void appendLines(const std::vector<std::string>& lines);

    ExchangeWindow& window_;
    std::string userFolder_;
    std::string shippedFolder_;
    RdapTransport transport_;
    BootstrapRefresh refresh_;
    QByteArray lastAnswer_;
    // Problems with the bootstrap files already shown, each shown once a run.
    std::set<std::string> problemsShown_;
    // A refresh failure that came while a query ran, shown when it ends.
    QString pendingNotice_;
};

} // namespace brenmar
