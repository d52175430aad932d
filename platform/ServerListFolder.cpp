#include "platform/ServerListFolder.h"

#include "platform/ExecutableFolder.h"

#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

namespace brenmar {

std::string ServerListFolder() {
    const std::string executableFolder = ExecutableFolder();
    // The effective user's rights: those with which the file would be written.
    if (::faccessat(AT_FDCWD, executableFolder.c_str(), W_OK, AT_EACCESS) == 0) {
        return executableFolder;
    }
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (config.isEmpty()) {
        // No home to keep it in: writing beside the executable fails with the usual message.
        return executableFolder;
    }
    return config.toStdString() + "/";
}

} // namespace brenmar
