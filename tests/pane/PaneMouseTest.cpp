// The pane's mouse gestures as a state, without a widget: what each press, move and release asks
// for, from a click, a press on the selection, a double click and the click after it.
#include "Unit1/pane/PaneMouse.h"

#include <gtest/gtest.h>

#include <vector>

namespace brenmar {
namespace {

using State = PaneMouse::State;
using Press = PaneMouse::Press;
using Move = PaneMouse::Move;

constexpr PaneMouse::Limits Limits{400, 10};
// A selection over bytes [10, 20).
constexpr PaneMouse::ByteRange Selected{10, 20};

struct PressRow {
    const char* name;
    std::size_t offset;
    bool extend;
    Press press;
    State state;
};

TEST(PaneMouse, APressPlacesTheCaretOrMayDragTheSelection) {
    const std::vector<PressRow> rows = {
        {"outside the selection", 25, false, Press::PlaceCaret, State::Selecting},
        {"on the selection", 12, false, Press::MayDrag, State::MayDrag},
        {"on the selection's end, which is outside it", 20, false, Press::PlaceCaret,
         State::Selecting},
        {"with Shift on the selection: it grows instead", 12, true, Press::PlaceCaret,
         State::Selecting},
    };
    for (const PressRow& row : rows) {
        SCOPED_TRACE(row.name);
        PaneMouse mouse;
        EXPECT_EQ(mouse.press({5, 5}, row.offset, Selected, row.extend, Limits), row.press);
        EXPECT_EQ(mouse.state(), row.state);
    }
}

TEST(PaneMouse, ADragSelectsOnlyWhileTheButtonIsHeld) {
    PaneMouse mouse;
    mouse.press({5, 5}, 0, {0, 0}, false, Limits);
    EXPECT_EQ(mouse.move({50, 5}, true, Limits), Move::Select);
    EXPECT_EQ(mouse.move({60, 5}, false, Limits), Move::Nothing);
    EXPECT_FALSE(mouse.release());
    EXPECT_EQ(mouse.state(), State::None);
    EXPECT_EQ(mouse.move({70, 5}, true, Limits), Move::Nothing);
}

TEST(PaneMouse, APressOnTheSelectionDragsItAwayOrPlacesTheCaret) {
    PaneMouse mouse;
    mouse.press({5, 5}, 12, Selected, false, Limits);
    EXPECT_EQ(mouse.move({9, 5}, true, Limits), Move::Nothing); // not yet far enough
    EXPECT_EQ(mouse.move({15, 5}, true, Limits), Move::StartDrag);
    mouse.dragStarted(Selected);
    ASSERT_TRUE(mouse.dragged().has_value());
    EXPECT_EQ(mouse.dragged()->from, 10u);
    // A release the drag lets through does not end it; its end does.
    EXPECT_FALSE(mouse.release());
    EXPECT_EQ(mouse.state(), State::Dragging);
    mouse.dragEnded();
    EXPECT_FALSE(mouse.dragged().has_value());

    // Let go where it was pressed: the caret goes there.
    mouse.press({5, 5}, 12, Selected, false, Limits);
    EXPECT_TRUE(mouse.release());
    EXPECT_EQ(mouse.state(), State::None);
}

TEST(PaneMouse, ADoubleClickSelectsByWordsAndTheNextClickTheLine) {
    PaneMouse mouse;
    mouse.doubleClicked({40, 5}, {10, 15});
    EXPECT_EQ(mouse.state(), State::SelectingWords);
    EXPECT_EQ(mouse.move({90, 5}, true, Limits), Move::SelectWords);
    // Whichever way the drag goes, the double-clicked word stays selected.
    const PaneMouse::ByteRange forward = mouse.wordSelection({20, 24});
    EXPECT_EQ(forward.from, 10u);
    EXPECT_EQ(forward.to, 24u);
    const PaneMouse::ByteRange back = mouse.wordSelection({2, 6});
    EXPECT_EQ(back.from, 15u);
    EXPECT_EQ(back.to, 2u);
    const PaneMouse::ByteRange inside = mouse.wordSelection({10, 12});
    EXPECT_EQ(inside.to, 15u);

    mouse.release();
    EXPECT_EQ(mouse.press({42, 6}, 11, {10, 15}, false, Limits), Press::SelectLine);
    EXPECT_EQ(mouse.state(), State::None);
    EXPECT_EQ(mouse.move({90, 5}, true, Limits), Move::Nothing);
    // Only once: the press after that is a click again.
    EXPECT_EQ(mouse.press({42, 6}, 30, {0, 0}, false, Limits), Press::PlaceCaret);
}

TEST(PaneMouse, AClickFarOrLateAfterADoubleClickIsNoThirdClick) {
    PaneMouse far;
    far.doubleClicked({40, 5}, {10, 15});
    EXPECT_EQ(far.press({80, 5}, 30, {0, 0}, false, Limits), Press::PlaceCaret);
    PaneMouse late;
    late.doubleClicked({40, 5}, {10, 15});
    EXPECT_EQ(late.press({40, 5}, 12, {0, 0}, false, {0, 10}), Press::PlaceCaret);
}

} // namespace
} // namespace brenmar
