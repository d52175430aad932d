#include "Unit1/pane/PaneKeys.h"

#include <QKeyEvent>
#include <QKeySequence>

#include <algorithm>
#include <variant>
#include <vector>

namespace brenmar {
namespace {

using Edit = EditCommand;
using Move = PaneCaret::Move;

struct EditKey {
    std::variant<QKeySequence::StandardKey, QKeyCombination> key;
    Edit edit;
};

struct MoveKey {
    QKeySequence::StandardKey key;
    Move move;
    bool select;
};

// The pane's edit keys besides typing and Backspace.
const std::vector<EditKey>& EditKeys() {
    static const std::vector<EditKey> keys = {
        {QKeySequence::Undo, Edit::Undo},
        {QKeySequence::Redo, Edit::Redo},
        // Desktops on Linux name only Ctrl+Shift+Z; Ctrl+Y redoes as well, as it does elsewhere.
        {QKeyCombination(Qt::ControlModifier, Qt::Key_Y), Edit::Redo},
        {QKeySequence::Copy, Edit::Copy},
        {QKeySequence::Cut, Edit::Cut},
        {QKeySequence::Paste, Edit::Paste},
        {QKeySequence::SelectAll, Edit::SelectAll},
        {QKeySequence::Delete, Edit::DeleteNext},
        {QKeySequence::DeleteStartOfWord, Edit::DeleteWordBack},
        {QKeySequence::DeleteEndOfWord, Edit::DeleteWordForward},
        {QKeySequence::InsertParagraphSeparator, Edit::NewLine},
        {QKeySequence::InsertLineSeparator, Edit::NewLine},
    };
    return keys;
}

// The keys that move the caret, alone or extending the selection.
const std::vector<MoveKey>& MoveKeys() {
    static const std::vector<MoveKey> keys = {
        {QKeySequence::MoveToNextChar, Move::Right, false},
        {QKeySequence::MoveToPreviousChar, Move::Left, false},
        {QKeySequence::MoveToNextWord, Move::WordRight, false},
        {QKeySequence::MoveToPreviousWord, Move::WordLeft, false},
        {QKeySequence::MoveToNextLine, Move::Down, false},
        {QKeySequence::MoveToPreviousLine, Move::Up, false},
        {QKeySequence::MoveToStartOfLine, Move::RowStart, false},
        {QKeySequence::MoveToEndOfLine, Move::RowEnd, false},
        {QKeySequence::MoveToStartOfDocument, Move::Start, false},
        {QKeySequence::MoveToEndOfDocument, Move::End, false},
        {QKeySequence::MoveToNextPage, Move::PageDown, false},
        {QKeySequence::MoveToPreviousPage, Move::PageUp, false},
        {QKeySequence::SelectNextChar, Move::Right, true},
        {QKeySequence::SelectPreviousChar, Move::Left, true},
        {QKeySequence::SelectNextWord, Move::WordRight, true},
        {QKeySequence::SelectPreviousWord, Move::WordLeft, true},
        {QKeySequence::SelectNextLine, Move::Down, true},
        {QKeySequence::SelectPreviousLine, Move::Up, true},
        {QKeySequence::SelectStartOfLine, Move::RowStart, true},
        {QKeySequence::SelectEndOfLine, Move::RowEnd, true},
        {QKeySequence::SelectStartOfDocument, Move::Start, true},
        {QKeySequence::SelectEndOfDocument, Move::End, true},
        {QKeySequence::SelectNextPage, Move::PageDown, true},
        {QKeySequence::SelectPreviousPage, Move::PageUp, true},
    };
    return keys;
}

bool KeyMatches(const QKeyEvent* event, QKeySequence::StandardKey key) {
    return event->matches(key);
}

bool KeyMatches(const QKeyEvent* event,
                const std::variant<QKeySequence::StandardKey, QKeyCombination>& key) {
    if (const auto* combination = std::get_if<QKeyCombination>(&key)) {
        return event->keyCombination() == *combination;
    }
    return event->matches(std::get<QKeySequence::StandardKey>(key));
}

bool IsBackspace(const QKeyEvent* event) {
    return event->key() == Qt::Key_Backspace &&
           (event->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier;
}

bool IsTyping(const QKeyEvent* event) {
    const QString text = event->text();
    const Qt::KeyboardModifiers typing =
        Qt::ShiftModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier;
    return !text.isEmpty() && text.at(0).isPrint() && (event->modifiers() & ~typing) == 0;
}

} // namespace

std::optional<PaneKey> PaneKeyOf(const QKeyEvent* event) {
    const auto matches = [event](const auto& key) { return KeyMatches(event, key.key); };
    const auto edit = std::find_if(EditKeys().begin(), EditKeys().end(), matches);
    if (edit != EditKeys().end()) {
        return PaneKey{edit->edit};
    }
    if (IsBackspace(event)) {
        return PaneKey{Edit::DeletePrevious};
    }
    const auto move = std::find_if(MoveKeys().begin(), MoveKeys().end(), matches);
    if (move != MoveKeys().end()) {
        return PaneKey{std::nullopt, move->move, move->select};
    }
    if (IsTyping(event)) {
        return PaneKey{Edit::Type};
    }
    return std::nullopt;
}

} // namespace brenmar
