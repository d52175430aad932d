#include "platform/OpenUrl.h"

#include <QDesktopServices>
#include <QUrl>

namespace brenmar {

void OpenWebAddress(const char* address) {
    QDesktopServices::openUrl(QUrl(QString::fromUtf8(address)));
}

} // namespace brenmar
