#pragma once

#include <string>

namespace brenmar {

// The folder of the running executable's real path, ending with "/".
std::string ExecutableFolder();

// Tests that run the windows in their own process point the executable folder elsewhere.
void OverrideExecutableFolderForTesting(const std::string& folderWithSlash);

} // namespace brenmar
