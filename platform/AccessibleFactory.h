#pragma once

#include <QAccessible>

namespace brenmar {

// Hands `factory` to Qt's accessibility once, however many widgets ask for it: each kind of
// widget installs its own when the first one is made, so that windows built in tests get it too.
void InstallAccessibleFactoryOnce(QAccessible::InterfaceFactory factory);

} // namespace brenmar
