#pragma once

#include "text/Text.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace brenmar {

// A link in one line of the pane: the line's bytes [from, to) that show as the link, and what it
// leads to, in the words of whoever found it. The pane only shows it and says when the user
// follows it.
struct PaneLink {
    std::size_t from = 0;
    std::size_t to = 0;
    std::string target;
    friend bool operator==(const PaneLink&, const PaneLink&) = default;
};

// What finds the link in line `line` of the pane, whose bytes are `bytes`, if any.
using PaneLinkFinder = std::function<std::optional<PaneLink>(std::size_t line, TextView bytes)>;

} // namespace brenmar
