#pragma once

#include <string>

namespace brenmar {

// The file that `cmake --install` and the Debian package put beside the executable: a copy
// with it was installed, and nothing may be written into its folder.
inline constexpr const char* InstalledCopyMarker = "BrenmarWhois.installed";

// The folder, ending with "/", of the files the program writes for the user: the server list
// "Korvane.LST" and any other file kept beside it. An installed copy keeps them in the
// program's folder under the user's configuration folder (made when first written), for root
// too. A portable copy (the build tree, or a folder the user unpacked) keeps them beside the
// executable when the user may write there, and in the configuration folder otherwise.
std::string ServerListFolder();

} // namespace brenmar
