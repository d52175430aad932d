#pragma once

namespace brenmar {

// The edit commands: the standard ones of any edit control, in menus and on keys, then the
// output pane's own keys. Keys, menus and the window's edit actions all run them through one
// dispatcher of the control.
enum class EditCommand {
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    // The selection, if any.
    Delete,
    SelectAll,
    // The Delete key: the selection, or the character after the caret.
    DeleteNext,
    // Backspace, with Shift too: the selection, or the character before the caret.
    DeletePrevious,
    DeleteWordBack,
    DeleteWordForward,
    NewLine,
    // A key that types its text.
    Type
};

// What the commands' enabled rules read of a control and the clipboard.
struct EditState {
    bool hasSelection = false;
    bool hasText = false;
    bool canUndo = false;
    bool canRedo = false;
    bool clipboardHoldsText = false;
};

// Whether `command` can be done on a control in `state`. The pane's own keys are in no menu:
// they are tried whenever pressed.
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
    case EditCommand::DeleteNext:
    case EditCommand::DeletePrevious:
    case EditCommand::DeleteWordBack:
    case EditCommand::DeleteWordForward:
    case EditCommand::NewLine:
    case EditCommand::Type:
        return true;
    }
    return false;
}

} // namespace brenmar
