#include "whois/SavedQueryHistory.h"

#include "servers/QueryHistoryFile.h"

#include <optional>
#include <utility>

namespace brenmar {

SavedQueryHistory::SavedQueryHistory(std::string path) : path_(std::move(path)) {
    if (std::optional<std::vector<Text>> kept = ReadQueryHistoryFile(path_)) {
        history_ = QueryHistory(*kept);
    } else {
        fileWritable_ = false;
    }
}

bool SavedQueryHistory::record(TextView query) {
    if (!history_.record(query)) {
        return false;
    }
    save();
    return true;
}

void SavedQueryHistory::clear() {
    history_.clear();
    save();
}

void SavedQueryHistory::save() {
    if (fileWritable_) {
        WriteQueryHistoryFile(path_, history_.entries());
    }
}

} // namespace brenmar
