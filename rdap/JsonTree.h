#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

namespace brenmar {

// `text` as a tree, the same tree nlohmann's parser builds (members in the order of the text; of
// a repeated key, the last value at the first one's place), or a discarded value when `text` is
// not JSON. An object's members are gathered first and moved into it at its end: nlohmann's
// ordered map copies the members it holds, subtrees and all, each time it grows.
nlohmann::ordered_json ParseJsonTree(std::string_view text);

} // namespace brenmar
