#pragma once

#include "platform/AnswerRenderer.h"
#include "platform/BootstrapRefresh.h"
#include "platform/RdapClock.h"
#include "platform/RdapTransport.h"
#include "rdap/BootstrapSet.h"
#include "rdap/RdapExchange.h"

#include <QObject>
#include <QUrl>

#include <string>

namespace brenmar {

// The window's RDAP exchange with the Qt parts it drives: the HTTPS transport, the rendering
// away from the GUI thread, the clock, and the background refresh of the bootstrap copy, which
// is read from `userFolder` where it has a copy, else from `shippedFolder`.
class RdapParts : public QObject {
    Q_OBJECT
  public:
    RdapParts(RdapWindow& window, const std::string& userFolder, const std::string& shippedFolder,
              const QUrl& bootstrapSource, RdapLimits limits = {}, QObject* parent = nullptr);

    RdapExchange& exchange() { return exchange_; }
    RdapTransport& transport() { return transport_; }

  private:
    RdapTransport transport_;
    AnswerRenderer renderer_;
    RdapClock clock_;
    BootstrapRefresh refresh_;
    BootstrapCache bootstrap_;
    RdapExchange exchange_;
};

} // namespace brenmar
