#include "servers/QueryHistoryFile.h"

#include "servers/TextListFile.h"
#include "text/Exceptions.h"

namespace brenmar {

std::optional<std::vector<Text>> ReadQueryHistoryFile(const std::string& path) {
    return ReadKeptTextListFile(path);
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
