#include "platform/RdapParts.h"

namespace brenmar {

RdapParts::RdapParts(RdapWindow& window, const std::string& userFolder,
                     const std::string& shippedFolder, const QUrl& bootstrapSource,
                     RdapLimits limits, QObject* parent)
    : QObject(parent), refresh_(userFolder, bootstrapSource), bootstrap_(userFolder, shippedFolder),
      exchange_(window, transport_, renderer_, refresh_, clock_, bootstrap_, limits) {
    clock_.setOnTick([this] { exchange_.tick(); });
}

} // namespace brenmar
