#include "choices/UserChoicesFile.h"

#include "servers/TextListFile.h"
#include "text/Exceptions.h"

namespace brenmar {

UserChoices ReadUserChoicesFile(const std::string& path) {
    const std::optional<std::vector<Text>> lines = ReadKeptTextListFile(path);
    return lines ? ParseUserChoices(*lines) : UserChoices{};
}

bool WriteUserChoicesFile(const std::string& path, const UserChoices& choices) {
    try {
        WriteTextListFileMakingFolder(path, FormatUserChoices(choices));
        return true;
    } catch (const Exception&) {
        return false;
    }
}

} // namespace brenmar
