// The history file's reader on any bytes: every entry it keeps is a query the box can hold, each
// once, at most the capacity, with a server that holds no tab; written and read again, the
// entries stay the same.
#include "servers/QueryHistoryFile.h"

#include <cstdlib>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const brenmar::TextView bytes(reinterpret_cast<const char*>(data), size);
    constexpr std::size_t Capacity = 50;
    const auto entries = brenmar::ParseQueryHistory(bytes, Capacity);
    if (entries.size() > Capacity) {
        std::abort();
    }
    std::set<brenmar::Text> queries;
    for (const auto& entry : entries) {
        if (entry.query.empty() ||
            entry.query.find_first_of(brenmar::TextView("\r\n\0", 3)) != brenmar::Text::npos ||
            entry.server.find_first_of(brenmar::TextView("\t\r\n\0", 4)) != brenmar::Text::npos ||
            !queries.insert(entry.query).second) {
            std::abort();
        }
    }
    if (brenmar::ParseQueryHistory(brenmar::FormatQueryHistory(entries), Capacity) != entries) {
        std::abort();
    }
    return 0;
}
