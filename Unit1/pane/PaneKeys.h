#pragma once

#include "Unit1/pane/EditCommand.h"
#include "Unit1/pane/PaneCaret.h"

#include <optional>

class QKeyEvent;

namespace brenmar {

// What a key asks of the pane: an edit, or a move of the caret, alone or extending the
// selection.
struct PaneKey {
    // The edit the key runs; none for a key that moves the caret.
    std::optional<EditCommand> edit;
    PaneCaret::Move move = PaneCaret::Move::Left;
    bool select = false;
};

// What `event` asks of the pane, or nothing for a key the pane leaves to the window. The edit
// keys come first, then Backspace, the keys that move the caret, and typing; a key with Ctrl, Alt
// or Meta types nothing, so that it stays a command such as a menu's key.
std::optional<PaneKey> PaneKeyOf(const QKeyEvent* event);

} // namespace brenmar
