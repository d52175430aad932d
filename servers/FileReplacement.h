#pragma once

#include "text/Text.h"

#include <string>

namespace brenmar {

// Makes `bytes` the whole content of the file at `path` (a native, UTF-8 path) without ever
// leaving it half written: the bytes go to a new file in the same folder, which is flushed to
// disk and then renamed over the target. On any failure the target keeps its earlier content
// and the new file is removed.
//
// An existing target keeps its permission bits (and its owner where the process may set it).
// A symbolic link is followed: the file at its destination is replaced and the link stays.
//
// Throws EFCreateError(path) when the target may not be written (a read-only file, a folder
// that is not writable or missing) or is no regular file (a folder, a named pipe, a device;
// none of them is ever opened, so none can block), and EWriteError when writing or flushing
// fails (a full disk, the file-size limit).
//
// `access` OwnerOnly makes the file readable and writable by its owner alone (0600), whatever the
// bits before: for the user's own lists, which other local users have no business reading.
enum class FileAccess { AsBefore, OwnerOnly };
void ReplaceFileContent(const std::string& path, TextView bytes,
                        FileAccess access = FileAccess::AsBefore);

} // namespace brenmar
