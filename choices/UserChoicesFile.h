#pragma once

#include "choices/UserChoices.h"

#include <string>

namespace brenmar {

// The user's choices, beside the user's server list.
inline constexpr const char* UserChoicesFileName = "Choices.LST";

// The choices kept at `path`; the defaults when nothing is there or it cannot be read (a folder,
// a named pipe, no permission), which is then left as it is. Never blocks and never throws.
UserChoices ReadUserChoicesFile(const std::string& path);

// Writes the choices whole, as the server list is written (its folder made when there is none,
// the earlier content kept on failure). A convenience: a failure only returns false.
bool WriteUserChoicesFile(const std::string& path, const UserChoices& choices);

} // namespace brenmar
