// The pane's edits on a store and its laid-out lines, without a widget: which edits join an undo
// step, where undo puts the caret, a drag's move as one step, and typed text in each line's
// encoding.
#include "Unit1/pane/PaneEdits.h"
#include "Unit1/pane/PaneLayout.h"
#include "panestore/PaneStore.h"

#include <QFont>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace brenmar {
namespace {

using Merge = PaneEdits::Merge;

struct Edited {
    explicit Edited(const Text& text) {
        store.setText(text);
        layout.setFont(QFont());
    }
    void caretAt(std::size_t anchor, std::size_t offset) { caret.place(anchor, offset); }
    PaneStore store;
    PaneLayout layout{store, [] { return 10000; }, [this] { return caret.offset(); }};
    PaneCaret caret{store, layout};
    PaneEdits edits{store, caret, layout};
};

TEST(PaneEdits, TypingJoinsOneStepAndEveryOtherEditIsAStepOfItsOwn) {
    Edited pane("ab");
    pane.caretAt(2, 2);
    pane.edits.insertText("c", Merge::Yes);
    pane.edits.insertText("d", Merge::Yes);
    pane.edits.insertText("XY", Merge::No);
    EXPECT_EQ(pane.store.bytes(), "abcdXY");
    pane.edits.undo();
    EXPECT_EQ(pane.store.bytes(), "abcd");
    EXPECT_EQ(pane.caret.offset(), 4u);
    pane.edits.undo();
    EXPECT_EQ(pane.store.bytes(), "ab");
    EXPECT_EQ(pane.caret.offset(), 2u);
    pane.edits.redo();
    EXPECT_EQ(pane.store.bytes(), "abcd");
    EXPECT_EQ(pane.caret.offset(), 4u);

    // Typed over a selection, text is a step of its own.
    pane.caretAt(0, 1);
    pane.edits.insertText("z", Merge::Yes);
    EXPECT_EQ(pane.store.bytes(), "zbcd");
    pane.edits.undo();
    EXPECT_EQ(pane.store.bytes(), "abcd");
}

struct DeleteRow {
    const char* name;
    Text text;
    std::size_t anchor;
    std::size_t caret;
    void (PaneEdits::*edit)();
    Text after;
};

TEST(PaneEdits, DeletesTheSelectionOrACharacterOrALineBreak) {
    const std::vector<DeleteRow> rows = {
        {"Delete takes the selection", "abcd", 1, 3, &PaneEdits::deleteNext, "ad"},
        {"Delete takes the character after", "abcd", 1, 1, &PaneEdits::deleteNext, "acd"},
        {"Delete at a line's end takes its CR LF", "ab\r\ncd", 2, 2, &PaneEdits::deleteNext,
         "abcd"},
        {"Backspace takes a Shift_JIS pair", "a\x93\xFA", 3, 3, &PaneEdits::deletePrevious, "a"},
        {"Backspace takes a character beyond 16 bits whole, both halves of its pair",
         "a\xF0\x9F\x98\x80", 5, 5, &PaneEdits::deletePrevious, "a"},
        {"Backspace at a line's start joins it to the one above", "ab\r\ncd", 4, 4,
         &PaneEdits::deletePrevious, "abcd"},
        {"nothing before the start", "ab", 0, 0, &PaneEdits::deletePrevious, "ab"},
    };
    for (const DeleteRow& row : rows) {
        SCOPED_TRACE(row.name);
        Edited pane(row.text);
        pane.caretAt(row.anchor, row.caret);
        (pane.edits.*row.edit)();
        EXPECT_EQ(pane.store.bytes(), row.after);
    }
}

struct DropRow {
    const char* name;
    std::size_t at;
    bool move;
    Text after;
    std::optional<std::size_t> droppedAt;
};

TEST(PaneEdits, ADropMovesTheBytesAsOneStepOrCopiesThem) {
    // "cd" is selected in each.
    const std::vector<DropRow> rows = {
        {"moved forward", 6, true, "abefcd", 4},
        {"moved back", 0, true, "cdabef", 0},
        {"copied", 6, false, "abcdefcd", 6},
        {"moved onto itself changes nothing", 3, true, "abcdef", std::nullopt},
        {"moved to its own end changes nothing", 4, true, "abcdef", std::nullopt},
    };
    for (const DropRow& row : rows) {
        SCOPED_TRACE(row.name);
        Edited pane("abcdef");
        pane.caretAt(2, 4);
        const std::optional<PaneEdits::ByteRange> dropped =
            pane.edits.dropSelection(row.at, row.move);
        EXPECT_EQ(pane.store.bytes(), row.after);
        ASSERT_EQ(dropped.has_value(), row.droppedAt.has_value());
        if (dropped) {
            EXPECT_EQ(dropped->from, *row.droppedAt);
            EXPECT_EQ(dropped->to, *row.droppedAt + 2);
            pane.edits.undo();
            EXPECT_EQ(pane.store.bytes(), "abcdef");
        }
    }
}

TEST(PaneEdits, TextIsWrittenInTheEncodingOfItsLine) {
    Edited pane("\xE6\x97\xA5\r\nab");
    pane.caretAt(3, 3);
    pane.edits.insertText(QStringLiteral("本"), Merge::No);
    pane.edits.insertAt(7 + 3, QStringLiteral("本"));
    EXPECT_EQ(pane.store.bytes(), "\xE6\x97\xA5\xE6\x9C\xAC\r\nab\x96\x7B");
    // Dropped text from elsewhere stays selected.
    EXPECT_EQ(pane.caret.selected().from, 10u);
    EXPECT_EQ(pane.caret.selected().to, 12u);
}

} // namespace
} // namespace brenmar
