#pragma once

#include "text/Text.h"
#include "whois/QueryHistory.h"

#include <string>

namespace brenmar {

// The history of queries kept in its file: read when made, written whole after every change. A
// file there that cannot be read is left as it is, and the queries of this run stay in memory.
class SavedQueryHistory {
  public:
    explicit SavedQueryHistory(std::string path);

    const std::vector<Text>& entries() const { return history_.entries(); }

    // A query went out with these bytes; returns whether the list changed.
    bool record(TextView query);
    void clear();

  private:
    void save();

    std::string path_;
    // False when a file is there that could not be read: it is not written over.
    bool fileWritable_ = true;
    QueryHistory history_;
};

} // namespace brenmar
