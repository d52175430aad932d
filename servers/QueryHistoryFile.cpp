#include "servers/QueryHistoryFile.h"

#include "servers/TextListFile.h"
#include "text/Exceptions.h"

#include <cerrno>
#include <sys/stat.h>

namespace brenmar {

std::optional<std::vector<Text>> ReadQueryHistoryFile(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) {
            return std::vector<Text>{};
        }
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    try {
        return ReadTextListFile(path);
    } catch (const Exception&) {
        return std::nullopt;
    }
}

bool WriteQueryHistoryFile(const std::string& path, const std::vector<Text>& entries) {
    try {
        WriteTextListFileMakingFolder(path, entries);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

} // namespace brenmar
