#pragma once

#include "Unit1/pane/PaneCaret.h"

#include <optional>

class QKeyEvent;

namespace brenmar {

// What a key asks of the pane: an edit, or a move of the caret, alone or extending the
// selection.
struct PaneKey {
    enum class Edit {
        None,
        Undo,
        Redo,
        Copy,
        Cut,
        Paste,
        SelectAll,
        // Delete: the selection, or the character after the caret.
        DeleteNext,
        // Backspace, with Shift too: the selection, or the character before the caret.
        DeletePrevious,
        DeleteWordBack,
        DeleteWordForward,
        NewLine,
        // A key that types its text.
        Type
    };
    Edit edit = Edit::None;
    PaneCaret::Move move = PaneCaret::Move::Left;
    bool select = false;
};

// What `event` asks of the pane, or nothing for a key the pane leaves to the window. The edit
// keys come first, then Backspace, the keys that move the caret, and typing; a key with Ctrl, Alt
// or Meta types nothing, so that it stays a command such as a menu's key.
std::optional<PaneKey> PaneKeyOf(const QKeyEvent* event);

} // namespace brenmar
