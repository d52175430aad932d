#include "platform/ProgramFiles.h"

#include "platform/ExecutableFolder.h"
#include "servers/RegularFile.h"
#include "servers/ServerList.h"

namespace brenmar {

ProgramFiles FindProgramFiles() {
    const std::string executableFolder = ExecutableFolder();
    // PREFIX/bin/ gives PREFIX; "/usr/bin/" gives "/usr".
    std::string prefix = executableFolder.substr(0, executableFolder.size() - 1);
    prefix = prefix.substr(0, prefix.find_last_of('/'));
    const std::string shipped = prefix + "/share/brenmarwhois/";
    if (!IsRegularFile(shipped + InstalledCopyMarker)) {
        return {false, executableFolder, executableFolder};
    }
    // As the GNU install folders have it: /usr keeps its settings in /etc, any other prefix
    // (/usr/local, a user's ~/.local) in an etc of its own.
    const std::string site =
        prefix == "/usr" ? "/etc/brenmarwhois/" : prefix + "/etc/brenmarwhois/";
    return {true, shipped, site};
}

std::string StarterListPath() {
    const ProgramFiles files = FindProgramFiles();
    const std::string siteList = files.site + BrenmarListFileName;
    return files.installed && IsRegularFile(siteList) ? siteList
                                                      : files.shipped + BrenmarListFileName;
}

std::string LogoPath() {
    return FindProgramFiles().site + "mark.bmp";
}

} // namespace brenmar
