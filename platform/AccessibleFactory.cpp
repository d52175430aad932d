/*
 * A function-local static set remembers each factory pointer already installed, so a repeated call
 * does nothing.
 */
#include "platform/AccessibleFactory.h"

#include <QSet>

namespace brenmar {

void InstallAccessibleFactoryOnce(QAccessible::InterfaceFactory factory) {
    static QSet<QAccessible::InterfaceFactory> installed;
    if (!installed.contains(factory)) {
        installed.insert(factory);
        QAccessible::installFactory(factory);
    }
}

} // namespace brenmar
