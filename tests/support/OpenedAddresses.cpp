/*
 * Registers each OpenedAddresses object as Qt's handler for http and https, so that
 * QDesktopServices::openUrl calls its open() slot, until destruction unregisters both schemes.
 */
#include "tests/support/OpenedAddresses.h"

#include <QDesktopServices>

namespace brenmar::test {

namespace {
const QString Schemes[] = {QStringLiteral("http"), QStringLiteral("https")};
}

OpenedAddresses::OpenedAddresses() {
    for (const QString& scheme : Schemes) {
        // Qt finds the slot by this name at run time.
        QDesktopServices::setUrlHandler(scheme, this, "open");
    }
}

OpenedAddresses::~OpenedAddresses() {
    for (const QString& scheme : Schemes) {
        QDesktopServices::unsetUrlHandler(scheme);
    }
}

void OpenedAddresses::open(const QUrl& url) {
    opened.append(url);
}

} // namespace brenmar::test
