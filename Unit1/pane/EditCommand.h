#pragma once

namespace brenmar {

// The standard edit commands, in menus and on keys, of any edit control.
enum class EditCommand { Undo, Redo, Cut, Copy, Paste, Delete, SelectAll };

// What the commands' enabled rules read of a control and the clipboard.
struct EditState {
    bool hasSelection = false;
    bool hasText = false;
    bool canUndo = false;
    bool canRedo = false;
    bool clipboardHoldsText = false;
};

// Whether `command` can be done on a control in `state`.
constexpr bool CanDo(EditCommand command, const EditState& state) {
    switch (command) {
    case EditCommand::Undo:
        return state.canUndo;
    case EditCommand::Redo:
        return state.canRedo;
    case EditCommand::Cut:
    case EditCommand::Copy:
    case EditCommand::Delete:
        return state.hasSelection;
    case EditCommand::Paste:
        return state.clipboardHoldsText;
    case EditCommand::SelectAll:
        return state.hasText;
    }
    return false;
}

} // namespace brenmar
