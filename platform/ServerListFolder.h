#pragma once

#include <string>

namespace brenmar {

// The folder, ending with "/", of the files the program writes for the user: the server list
// "Korvane.LST" and any other file kept beside it. An installed copy (`ProgramFiles`) keeps them
// in the program's folder under the user's configuration folder (made when first written), for
// root too. A portable copy (the build tree, or a folder the user unpacked) keeps them beside the
// executable when the user may write there, and in the configuration folder otherwise.
std::string ServerListFolder();

} // namespace brenmar
