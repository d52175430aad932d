#include "whois/SavedQueryHistory.h"

#include "servers/FileLock.h"
#include "servers/QueryHistoryFile.h"

#include <optional>
#include <utility>

namespace brenmar {

SavedQueryHistory::SavedQueryHistory(std::string path) : path_(std::move(path)) {
    if (const auto kept = ReadQueryHistoryFile(path_, QueryHistory::Capacity)) {
        history_ = QueryHistory(*kept);
    } else {
        fileWritable_ = false;
    }
}

template <typename Change> bool SavedQueryHistory::update(Change change) {
    if (!fileWritable_) {
        return change(history_);
    }
    const FileLock lock(path_);
    // What another copy wrote since is the base of the change, never this copy's old view.
    const auto kept = ReadQueryHistoryFile(path_, QueryHistory::Capacity);
    if (!kept) {
        fileWritable_ = false;
        return change(history_);
    }
    QueryHistory current(*kept);
    const std::vector<Text> before = history_.entries();
    const std::vector<Text> serversBefore = history_.servers();
    if (change(current)) {
        WriteQueryHistoryFile(path_, current.lines());
    }
    history_ = std::move(current);
    return history_.entries() != before || history_.servers() != serversBefore;
}

bool SavedQueryHistory::record(TextView query, TextView server) {
    return update([&](QueryHistory& history) { return history.record(query, server); });
}

void SavedQueryHistory::clear() {
    update([](QueryHistory& history) {
        history.clear();
        // Written even when it was empty here: the file may hold another copy's entries.
        return true;
    });
}

bool SavedQueryHistory::refresh() {
    return update([](QueryHistory&) { return false; });
}

} // namespace brenmar
