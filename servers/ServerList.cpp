#include "servers/ServerList.h"

#include "platform/Exceptions.h"
#include "servers/TextListFile.h"

#include <sys/stat.h>

namespace brenmar {

namespace {

bool IsLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || byte >= 0xE0;
}

unsigned char FoldAsciiLetter(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

bool IsFileNotFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

} // namespace

bool SameServerText(TextView a, TextView b) {
    if (a.size() != b.size())
        return false;
    std::size_t i = 0;
    while (i < a.size()) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (IsLeadByte(x)) {
            // Equal lead bytes put both texts on the same character boundary.
            if (x != y || (i + 1 < a.size() && a[i + 1] != b[i + 1]))
                return false;
            i += 2;
        } else {
            if (FoldAsciiLetter(x) != FoldAsciiLetter(y))
                return false;
            i += 1;
        }
    }
    return true;
}

ServerListItems::ServerListItems(std::vector<Text> entries, std::size_t capacity)
    : entries_(std::move(entries)), capacity_(capacity) {}

int ServerListItems::findExact(TextView text) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (SameServerText(entries_[i], text))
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

std::vector<Text> LoadServerList(const std::string& brenmarPath) {
    if (!IsFileNotFolder(brenmarPath))
        return {};
    return ReadTextListFile(brenmarPath);
}

bool AddServer(ServerListItems& items, TextView currentText, const std::string& korvanePath) {
    if (!items.add(currentText))
        return false;
    WriteTextListFile(korvanePath, items.entries());
    return true;
}

bool DeleteServer(ServerListItems& items, TextView currentText, const std::string& korvanePath) {
    if (!items.remove(currentText))
        return false;
    WriteTextListFile(korvanePath, items.entries());
    return true;
}

} // namespace brenmar
