#pragma once

#include "servers/QueryHistoryFile.h"
#include "text/Text.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace brenmar {

// The queries sent, as the bytes that went out, newest first and each once, with the server
// box's text each went to.
class QueryHistory {
  public:
    static constexpr std::size_t Capacity = 1000;

    QueryHistory() = default;
    // Entries as a file kept them, newest first: an empty entry, one that could not be a query
    // line, a repeat of a newer one and those past the capacity are left out.
    explicit QueryHistory(const std::vector<HistoryLine>& lines);

    const std::vector<Text>& entries() const { return entries_; }
    // The server box's text of each entry, in the same order; empty where none was recorded.
    const std::vector<Text>& servers() const { return servers_; }
    std::vector<HistoryLine> lines() const;

    // Puts a query sent to `server` at the front, taking its earlier place away; the oldest
    // entry goes when the list is full. An empty query, or one holding a line break or 0x00 (no
    // query line the box can hold), is not kept; a server holding a tab or a line break is not
    // recorded. Returns whether the list changed.
    bool record(TextView query, TextView server = {});
    void clear() {
        entries_.clear();
        servers_.clear();
    }

  private:
    std::vector<Text> entries_;
    std::vector<Text> servers_;
};

// Where Up and Down in the query box have stepped to, as a shell steps through its history: the
// text being typed (the draft) or an entry, 0 the newest. Enter sends and starts again from
// the draft.
class HistoryStep {
  public:
    // The entry Up steps to in a history of `count` entries, or none when there is no older one.
    std::optional<std::size_t> older(std::size_t count);
    // Down: one step towards the draft; false when the draft is shown already.
    bool newer();
    // The entry shown, none while the draft is.
    std::optional<std::size_t> shown() const { return shown_; }
    // Back to the draft, as after Enter or a cleared history.
    void reset() { shown_.reset(); }

  private:
    std::optional<std::size_t> shown_;
};

} // namespace brenmar
