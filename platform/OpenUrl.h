#pragma once

namespace brenmar {

// Opens a web address with the desktop's handler for it. The result is not examined: a
// failure reports nothing.
void OpenWebAddress(const char* address);

} // namespace brenmar
