#pragma once

#include "text/Text.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace brenmar {

// The queries sent, newest first, in the list file form, beside the user's server list.
inline constexpr const char* QueryHistoryFileName = "History.LST";

// One query of the history and the server box's text it went to (empty when not recorded, as
// in the files of earlier versions).
struct HistoryLine {
    Text query;
    Text server;
    friend bool operator==(const HistoryLine&, const HistoryLine&) = default;
};

// The file's forms. Earlier versions wrote one query a line, and so does this one while no
// entry has a server. With servers, the first line is HistoryHeader and every other line is the
// server, a tab, and the query (a server never holds a tab; a query may).
inline constexpr TextView HistoryHeader = "# BrenmarWhois history 2: server TAB query";

// The entries of the history file at `path`, each query once (its newest line), at most
// `capacity`: none kept yet when nothing is there; nullopt when something is there that cannot
// be read as a file (no permission, a folder, a named pipe, a device), which is then left as it
// is. A line holding a byte 0x00 is skipped and the lines after it are read. The work is linear
// in the file's size, whatever it repeats. Never blocks and never throws.
std::optional<std::vector<HistoryLine>> ReadQueryHistoryFile(const std::string& path,
                                                             std::size_t capacity);

// Writes the whole history to `path` as the server list is written (its folder made when there
// is none, the earlier content kept on failure, mode 0600). The history is a convenience: a
// failure only returns false, and the queries stay with the window.
bool WriteQueryHistoryFile(const std::string& path, const std::vector<HistoryLine>& entries);

// The entries in the file's form, and back.
Text FormatQueryHistory(const std::vector<HistoryLine>& entries);
std::vector<HistoryLine> ParseQueryHistory(TextView bytes, std::size_t capacity);

} // namespace brenmar
