#include "servers/TextListFile.h"

#include "servers/FileDescriptor.h"
#include "servers/FileReplacement.h"
#include "text/Exceptions.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace brenmar {

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

} // namespace

std::vector<Text> ParseTextList(TextView bytes) {
    const auto nul = bytes.find('\0');
    if (nul != TextView::npos)
        bytes = bytes.substr(0, nul);

    std::vector<Text> lines;
    std::size_t begin = 0;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const char c = bytes[pos];
        if (c != CR && c != LF) {
            ++pos;
            continue;
        }
        lines.emplace_back(bytes.substr(begin, pos - begin));
        // Only CR followed by LF is one line end; LF followed by CR is two.
        const bool crLf = c == CR && pos + 1 < bytes.size() && bytes[pos + 1] == LF;
        pos += crLf ? 2 : 1;
        begin = pos;
    }
    if (begin < bytes.size())
        lines.emplace_back(bytes.substr(begin));
    return lines;
}

Text FormatTextList(const std::vector<Text>& lines) {
    Text bytes;
    for (const Text& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

std::vector<Text> ReadTextListFile(const std::string& path) {
    // O_NONBLOCK keeps a FIFO at that path from stalling the caller; regular files ignore it.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || S_ISDIR(status.st_mode))
        throw EFOpenError(path);

    Text bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw EReadError();
        }
        if (got == 0)
            break;
        const TextView chunk(buffer, static_cast<std::size_t>(got));
        // Nothing after a byte 0x00 belongs to the content, so there is no need to read on.
        const auto nul = chunk.find('\0');
        bytes.append(chunk.substr(0, nul));
        if (nul != TextView::npos)
            break;
    }
    return ParseTextList(bytes);
}

std::optional<std::vector<Text>> ReadKeptTextListFile(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) {
            return std::vector<Text>{};
        }
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    try {
        return ReadTextListFile(path);
    } catch (const Exception&) {
        return std::nullopt;
    }
}

void WriteTextListFile(const std::string& path, const std::vector<Text>& lines) {
    ReplaceFileContent(path, FormatTextList(lines));
}

void WriteTextListFileMakingFolder(const std::string& path, const std::vector<Text>& lines) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    if (!folder.empty() && !std::filesystem::exists(folder, error)) {
        std::filesystem::create_directories(folder, error);
        if (error) {
            throw EFCreateError(path);
        }
    }
    ReplaceFileContent(path, FormatTextList(lines), FileAccess::OwnerOnly);
}

} // namespace brenmar
