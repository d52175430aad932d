#pragma once

#include "text/Text.h"

#include <optional>
#include <string>
#include <vector>

namespace brenmar {

// The queries sent, newest first, in the list file form, beside the user's server list.
inline constexpr const char* QueryHistoryFileName = "History.LST";

// The entries of the history file at `path`: none kept yet when nothing is there; nullopt when
// something is there that cannot be read as a file (no permission, a folder, a named pipe, a
// device), which is then left as it is. Never blocks and never throws.
std::optional<std::vector<Text>> ReadQueryHistoryFile(const std::string& path);

// Writes the whole history to `path` as the server list is written (its folder made when there
// is none, the earlier content kept on failure). The history is a convenience: a failure only
// returns false, and the queries stay with the window.
bool WriteQueryHistoryFile(const std::string& path, const std::vector<Text>& entries);

} // namespace brenmar
