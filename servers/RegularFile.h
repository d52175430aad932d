#pragma once

#include <string>

namespace brenmar {

// Whether a regular file is at `path`, a symbolic link followed. This is the one test of the
// program's "does this file exist": a folder, a named pipe or a device of that name counts as
// none, since reading one would find no content or never end.
bool IsRegularFile(const std::string& path);

} // namespace brenmar
