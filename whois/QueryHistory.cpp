#include "whois/QueryHistory.h"

#include <algorithm>
#include <unordered_set>

namespace brenmar {
namespace {

bool CanBeQueryLine(TextView query) {
    return !query.empty() && query.find_first_of(TextView("\r\n\0", 3)) == TextView::npos;
}

bool CanBeServer(TextView server) {
    return server.find_first_of(TextView("\t\r\n\0", 4)) == TextView::npos;
}

} // namespace

QueryHistory::QueryHistory(const std::vector<HistoryLine>& lines) {
    // A set beside the list, so that loading stays linear however the file repeats itself.
    std::unordered_set<TextView> kept;
    for (const HistoryLine& line : lines) {
        if (entries_.size() == Capacity) {
            break;
        }
        if (CanBeQueryLine(line.query) && kept.insert(line.query).second) {
            entries_.push_back(line.query);
            servers_.push_back(CanBeServer(line.server) ? line.server : Text());
        }
    }
}

std::vector<HistoryLine> QueryHistory::lines() const {
    std::vector<HistoryLine> lines;
    lines.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        lines.push_back({entries_[i], servers_[i]});
    }
    return lines;
}

bool QueryHistory::record(TextView query, TextView server) {
    if (!CanBeQueryLine(query)) {
        return false;
    }
    if (!CanBeServer(server)) {
        server = {};
    }
    if (!entries_.empty() && entries_.front() == query && servers_.front() == server) {
        return false;
    }
    const auto earlier = std::find(entries_.begin(), entries_.end(), query);
    if (earlier != entries_.end()) {
        servers_.erase(servers_.begin() + (earlier - entries_.begin()));
        entries_.erase(earlier);
    } else if (entries_.size() == Capacity) {
        entries_.pop_back();
        servers_.pop_back();
    }
    entries_.insert(entries_.begin(), Text(query));
    servers_.insert(servers_.begin(), Text(server));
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
