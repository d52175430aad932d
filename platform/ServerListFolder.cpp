#include "platform/ServerListFolder.h"

#include "platform/ExecutableFolder.h"
#include "platform/ProgramFiles.h"

#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

namespace brenmar {

std::string ServerListFolder() {
    const std::string executableFolder = ExecutableFolder();
    // The effective user's rights: those with which the file would be written.
    if (!FindProgramFiles().installed &&
        ::faccessat(AT_FDCWD, executableFolder.c_str(), W_OK, AT_EACCESS) == 0) {
        return executableFolder;
    }
    // Never empty on Linux: without XDG_CONFIG_HOME it is .config in the home folder.
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString() + "/";
}

} // namespace brenmar
