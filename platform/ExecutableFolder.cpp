#include "platform/ExecutableFolder.h"

#include <filesystem>

namespace brenmar {
namespace {
std::string& Override() {
    static std::string folder;
    return folder;
}
} // namespace

std::string ExecutableFolder() {
    if (!Override().empty()) {
        return Override();
    }
    std::error_code error;
    const std::string path = std::filesystem::canonical("/proc/self/exe", error).string();
    return path.substr(0, path.find_last_of('/') + 1);
}

void OverrideExecutableFolderForTesting(const std::string& folderWithSlash) {
    Override() = folderWithSlash;
}

} // namespace brenmar
