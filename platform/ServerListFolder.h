#pragma once

#include <string>

namespace brenmar {

// The folder, ending with "/", of the user's own server list "Korvane.LST". A copy of the
// program in a folder the user may write keeps it there, beside the executable, as a portable
// copy expects. One installed where the user may not write (under /usr or /opt) keeps it in the
// program's folder under the user's configuration folder, which is made when first written.
std::string ServerListFolder();

} // namespace brenmar
