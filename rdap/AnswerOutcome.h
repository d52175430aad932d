#pragma once

#include "rdap/AnswerLines.h"

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace brenmar {

// What the window shows at the end of an RDAP request: the lines added to the pane, the status
// text, and the links the answer names (their line counted from the first of `lines`).
struct AnswerOutcome {
    std::vector<std::string> lines;
    std::string status;
    std::vector<AnswerLink> links;
};

// An answer that arrived whole with `httpStatus` and `body`, or a request that failed with
// `transportError` (Japanese; empty when the answer arrived). A 2xx answer that reads as RDAP
// JSON gives its lines and "Disconneted"; one that does not says so, and why, shows its text and
// keeps the bytes for saving. Any other status says in Japanese what it means, with the title and
// description of an RDAP error object in the body, whose lines follow: 404 reads as
// "該当するデータがありません", 429 names its Retry-After. Stops early once `*cancelled` is set.
AnswerOutcome DescribeAnswer(int httpStatus, std::string_view body, std::string_view retryAfter,
                             std::string_view transportError,
                             const std::atomic<bool>* cancelled = nullptr);

} // namespace brenmar
