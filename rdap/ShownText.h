#pragma once

#include <string>
#include <string_view>

namespace brenmar {

// Appends `text` as it may stand inside one line of the pane: line breaks (LF, CR, CR LF) as
// "⏎", the other line and paragraph separators (U+0085, U+2028, U+2029), bidi controls, other
// control and format characters as `<U+XXXX>`, so that nothing in a value can start a line,
// reorder what is read or hide itself. A byte that is not UTF-8 is read as Latin-1. Tabs stay.
void AppendShown(std::string& out, std::string_view text);

std::string Shown(std::string_view text);

} // namespace brenmar
