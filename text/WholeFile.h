#pragma once

#include "text/Text.h"

#include <string>

namespace brenmar {

// Every byte of the file at `path` (a UTF-8 path). EFOpenError when it cannot be opened,
// EReadError when reading it fails.
Text ReadWholeFile(const std::string& path);

} // namespace brenmar
