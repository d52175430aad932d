#pragma once

#include "text/Text.h"

#include <QFont>

#include <optional>

namespace brenmar {

// The pane's font at start: a fixed-width Japanese gothic at the window's size (12 pixels), so
// that registries' columns, which count a wide character as two, line up. IPAGothic, or Noto Sans
// Mono CJK JP where that is what is installed.
QFont DefaultPaneFont();

// `base` at `percent` of its size.
QFont Zoomed(const QFont& base, int percent);

// The font a kept choice describes; the default font when there is none or it describes none.
QFont KeptPaneFont(const std::optional<Text>& described);
// How a font is kept: the toolkit's description of it, in code page 932.
Text DescribePaneFont(const QFont& font);

} // namespace brenmar
