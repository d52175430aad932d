#include "servers/ServerList.h"

#include "servers/RegularFile.h"
#include "servers/TextListFile.h"
#include "text/Cp932Text.h"
#include "text/Exceptions.h"

namespace brenmar {

ServerListItems::ServerListItems(std::vector<Text> entries, std::size_t capacity)
    : entries_(std::move(entries)), capacity_(capacity) {}

int ServerListItems::findExact(TextView text) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (SameIgnoringAsciiCase(entries_[i], text))
            return static_cast<int>(i);
    }
    return -1;
}

bool ServerListItems::add(TextView text) {
    if (findExact(text) >= 0)
        return false;
    if (entries_.size() >= capacity_)
        throw EStringListError("行を挿入できません");
    entries_.emplace_back(text);
    tell(ServerListChange::Kind::Added, entries_.size() - 1);
    return true;
}

bool ServerListItems::remove(TextView text) {
    const int found = findExact(text);
    if (found < 0)
        return false;
    const auto index = static_cast<std::size_t>(found);
    entries_.erase(entries_.begin() + found);
    tell(ServerListChange::Kind::Removed, index);
    return true;
}

void ServerListItems::tell(ServerListChange::Kind kind, std::size_t index) const {
    if (listener_)
        listener_(ServerListChange{kind, index});
}

std::vector<Text> LoadServerList(const std::string& korvanePath, const std::string& brenmarPath) {
    for (const std::string* path : {&korvanePath, &brenmarPath}) {
        if (IsRegularFile(*path))
            return ReadTextListFile(*path);
    }
    return {};
}

bool AddServer(ServerListItems& items, TextView currentText, const std::string& korvanePath) {
    if (!items.add(currentText))
        return false;
    WriteTextListFileMakingFolder(korvanePath, items.entries());
    return true;
}

bool DeleteServer(ServerListItems& items, TextView currentText, const std::string& korvanePath) {
    if (!items.remove(currentText))
        return false;
    WriteTextListFileMakingFolder(korvanePath, items.entries());
    return true;
}

} // namespace brenmar
