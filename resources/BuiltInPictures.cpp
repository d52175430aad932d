#include "resources/BuiltInPictures.h"

#include <QtGlobal>

// The resource's registration function is declared outside every namespace.
static void RegisterResourceData() {
    Q_INIT_RESOURCE(resources);
}

namespace brenmar {

void RegisterBuiltInPictures() {
    RegisterResourceData();
}

QString ToolbarPicture(int index) {
    return QStringLiteral(":/pictures/toolbar-%1.png").arg(index);
}

} // namespace brenmar
