#include "servers/QueryHistoryFile.h"

#include "servers/FileReplacement.h"
#include "text/Exceptions.h"
#include "text/WholeFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unordered_set>

namespace brenmar {
namespace {

constexpr TextView LineEnd = "\r\n";

} // namespace

std::vector<HistoryLine> ParseQueryHistory(TextView bytes, std::size_t capacity) {
    std::vector<HistoryLine> entries;
    // Views into `bytes`: a file of one query repeated a million times costs one look-up a line.
    std::unordered_set<TextView> seen;
    bool withServers = false;
    bool first = true;
    std::size_t begin = 0;
    while (begin < bytes.size() && entries.size() < capacity) {
        // A line ends at CR LF, a lone CR or a lone LF, as in the list files. memchr finds the
        // LF fast; a CR before it ends the line there.
        const char* lf =
            static_cast<const char*>(std::memchr(bytes.data() + begin, '\n', bytes.size() - begin));
        std::size_t end = lf ? static_cast<std::size_t>(lf - bytes.data()) : bytes.size();
        if (const void* cr = std::memchr(bytes.data() + begin, '\r', end - begin)) {
            end = static_cast<std::size_t>(static_cast<const char*>(cr) - bytes.data());
        }
        const TextView line = bytes.substr(begin, end - begin);
        begin = end + (bytes.substr(end, 2) == LineEnd ? 2 : 1);
        if (first) {
            first = false;
            if (line == HistoryHeader) {
                withServers = true;
                continue;
            }
        }
        if (line.find('\0') != TextView::npos) {
            continue;
        }
        TextView server;
        TextView query = line;
        if (withServers) {
            const std::size_t tab = line.find('\t');
            if (tab == TextView::npos) {
                continue;
            }
            server = line.substr(0, tab);
            query = line.substr(tab + 1);
        }
        if (query.empty() || !seen.insert(query).second) {
            continue;
        }
        entries.push_back({Text(query), Text(server)});
    }
    return entries;
}

Text FormatQueryHistory(const std::vector<HistoryLine>& entries) {
    // A first query that reads as the header needs the header before it.
    bool withServers = !entries.empty() && entries.front().query == HistoryHeader;
    for (const HistoryLine& entry : entries) {
        withServers = withServers || !entry.server.empty();
    }
    Text bytes;
    if (withServers) {
        bytes.append(HistoryHeader).append(LineEnd);
    }
    for (const HistoryLine& entry : entries) {
        if (withServers) {
            bytes.append(entry.server).append(1, '\t');
        }
        bytes.append(entry.query).append(LineEnd);
    }
    return bytes;
}

std::optional<std::vector<HistoryLine>> ReadQueryHistoryFile(const std::string& path,
                                                             std::size_t capacity) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) {
            return std::vector<HistoryLine>{};
        }
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    try {
        return ParseQueryHistory(ReadWholeFile(path), capacity);
    } catch (const Exception&) {
        return std::nullopt;
    }
}

bool WriteQueryHistoryFile(const std::string& path, const std::vector<HistoryLine>& entries) {
    try {
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        std::error_code error;
        if (!folder.empty()) {
            std::filesystem::create_directories(folder, error);
        }
        ReplaceFileContent(path, FormatQueryHistory(entries), FileAccess::OwnerOnly);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

} // namespace brenmar
