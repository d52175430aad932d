#pragma once

#include "text/Text.h"

#include <optional>
#include <string>
#include <vector>

namespace brenmar {

// The plain line format of the list files: code page 932 bytes as they are, one line each.
// Reading accepts CR LF, a lone CR and a lone LF as a line end; a byte 0x00 ends the content.
std::vector<Text> ParseTextList(TextView bytes);

// Every line followed by CR LF, the last one included; an empty list gives no bytes at all.
Text FormatTextList(const std::vector<Text>& lines);

// The lines of the whole file at `path`, a native (UTF-8) path.
// Throws EFOpenError(path) when it cannot be opened for reading, EReadError when reading fails.
std::vector<Text> ReadTextListFile(const std::string& path);

// The lines of a file the program keeps for the user: none when nothing is there; nullopt when
// something is there that cannot be read as a file (no permission, a folder, a named pipe, a
// device), which is then left as it is. Never blocks and never throws.
std::optional<std::vector<Text>> ReadKeptTextListFile(const std::string& path);

// Makes the lines the whole content of the file at `path` by ReplaceFileContent: on failure
// (EFCreateError naming the path, or EWriteError) the file keeps its earlier content.
void WriteTextListFile(const std::string& path, const std::vector<Text>& lines);

// WriteTextListFile into a folder of the program's own, which is made first when there is none;
// the file is the user's alone (mode 0600): the user's server list and the history of queries.
// Throws EFCreateError(path) when the folder cannot be made.
void WriteTextListFileMakingFolder(const std::string& path, const std::vector<Text>& lines);

} // namespace brenmar
