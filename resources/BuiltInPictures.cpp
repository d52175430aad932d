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

QIcon SharpPicture(const QString& path) {
    RegisterBuiltInPictures();
    QIcon icon(path);
    const QString stem = path.chopped(4); // ".png"
    for (const char* density : {"@2x", "@3x"}) {
        icon.addFile(stem + QLatin1String(density) + QStringLiteral(".png"));
    }
    return icon;
}

QIcon ApplicationIcon() {
    RegisterBuiltInPictures();
    QIcon icon(IconPicture);
    for (int size : {16, 22, 24, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/pictures/icons/%1.png").arg(size));
    }
    return icon;
}

} // namespace brenmar
