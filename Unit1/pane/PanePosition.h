#pragma once

namespace brenmar {

// A place in the pane as the user sees it: a line and a position in the line's shown text.
struct PanePosition {
    int line = 0;
    int column = 0;
    friend bool operator==(const PanePosition&, const PanePosition&) = default;
};

} // namespace brenmar
