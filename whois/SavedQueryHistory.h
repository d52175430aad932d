#pragma once

#include "text/Text.h"
#include "whois/QueryHistory.h"

#include <string>

namespace brenmar {

// The history of queries kept in its file, which every running copy of the program shares:
// each change is made to what the file holds at that moment, read and written under a lock, so
// that two copies keep both their queries and a clear in one holds in the other. A file there
// that cannot be read is left as it is, and the queries of this run stay in memory.
class SavedQueryHistory {
  public:
    explicit SavedQueryHistory(std::string path);

    const std::vector<Text>& entries() const { return history_.entries(); }
    const std::vector<Text>& servers() const { return history_.servers(); }

    // A query went out with these bytes to `server` (the server box's text); returns whether the
    // list changed.
    bool record(TextView query, TextView server = {});
    void clear();
    // Takes in what other copies wrote since; returns whether the list changed.
    bool refresh();

  private:
    // Reads the file into the history, then applies `change` and writes it back, all under the
    // lock; without a readable file only `change` is applied in memory.
    template <typename Change> bool update(Change change);

    std::string path_;
    // False when a file is there that could not be read: it is not written over.
    bool fileWritable_ = true;
    QueryHistory history_;
};

} // namespace brenmar
