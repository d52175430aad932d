#include "whois/QueryHistory.h"

#include <algorithm>

namespace brenmar {
namespace {

bool CanBeQueryLine(TextView query) {
    return !query.empty() && query.find_first_of(TextView("\r\n\0", 3)) == TextView::npos;
}

} // namespace

QueryHistory::QueryHistory(const std::vector<Text>& entries) {
    for (const Text& entry : entries) {
        if (entries_.size() == Capacity) {
            break;
        }
        if (CanBeQueryLine(entry) &&
            std::find(entries_.begin(), entries_.end(), entry) == entries_.end()) {
            entries_.push_back(entry);
        }
    }
}

bool QueryHistory::record(TextView query) {
    if (!CanBeQueryLine(query)) {
        return false;
    }
    if (!entries_.empty() && entries_.front() == query) {
        return false;
    }
    const auto earlier = std::find(entries_.begin(), entries_.end(), query);
    if (earlier != entries_.end()) {
        entries_.erase(earlier);
    } else if (entries_.size() == Capacity) {
        entries_.pop_back();
    }
    entries_.insert(entries_.begin(), Text(query));
    return true;
}

std::optional<std::size_t> HistoryStep::older(std::size_t count) {
    const std::size_t next = shown_ ? *shown_ + 1 : 0;
    if (next >= count) {
        return std::nullopt;
    }
    shown_ = next;
    return shown_;
}

bool HistoryStep::newer() {
    if (!shown_) {
        return false;
    }
    shown_ = *shown_ == 0 ? std::nullopt : std::optional<std::size_t>(*shown_ - 1);
    return true;
}

} // namespace brenmar
