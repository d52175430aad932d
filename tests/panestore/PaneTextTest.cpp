#include "panestore/PaneText.h"

#include "text/JisDecode.h"

#include "tests/support/HexBytes.h"

#include <gtest/gtest.h>

namespace brenmar {
namespace {

using test::Hex;
using test::ToHex;

struct AppendRow {
    const char* name;
    const char* textBefore;
    const char* line;
    const char* textAfter;
};

TEST(PaneText, AppendLine) {
    const AppendRow rows[] = {
        {"first line into an empty pane", "", "41", "41 0D 0A"},
        {"after CR LF the line comes with its CR LF", "58 0D 0A", "41", "58 0D 0A 41 0D 0A"},
        {"an empty line", "", "", "0D 0A"},
        {"a CR at the line's end is kept", "", "41 0D", "41 0D 0D 0A"},
        {"a text not ending in CR LF gets CR LF before the line and none after", "58", "41",
         "58 0D 0A 41"},
        {"a lone CR at the end does not close the text", "58 0D", "41", "58 0D 0D 0A 41"},
        {"a lone LF at the end does not close the text", "58 0A", "41", "58 0A 0D 0A 41"},
        {"0x00 cuts the line and its CR LF", "", "41 00 42 0D", "41"},
        {"0x00 cuts the line after an open text", "58", "41 00 42", "58 0D 0A 41"},
        {"a line beginning with 0x00 adds nothing after CR LF", "58 0D 0A", "00 41", "58 0D 0A"},
        {"a line beginning with 0x00 adds nothing to an empty pane", "", "00 41", ""},
        {"a line beginning with 0x00 adds CR LF alone to an open text", "58", "00 41", "58 0D 0A"},
        {"bytes of 0x80 and above are added unchanged", "", "88 9F FF", "88 9F FF 0D 0A"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PaneText pane(Hex(row.textBefore));
        const bool endsOpen = pane.endsOpen();
        pane.appendLine(Hex(row.line));
        EXPECT_EQ(ToHex(pane.text()), row.textAfter);
        // What the window adds to its own pane is the same difference.
        EXPECT_EQ(ToHex(Hex(row.textBefore) + BytesToAppend(endsOpen, Hex(row.line))),
                  row.textAfter);
    }
}

TEST(PaneText, LineAfterACutLineBeginsOnANewLine) {
    PaneText pane;
    pane.appendLine(Hex("41 00 42 0D"));
    pane.appendLine(Hex("43 0D"));
    pane.appendLine(Hex("44 0D"));
    EXPECT_EQ(ToHex(pane.text()), "41 0D 0A 43 0D 0D 0A 44 0D");
}

TEST(PaneText, DecodedInvalidPairAddsNothing) {
    PaneText pane(Hex("58 0D 0A"));
    pane.appendLine(DecodeJisText(Hex("1B 24 42 20 21 1B 28 42")));
    EXPECT_EQ(ToHex(pane.text()), "58 0D 0A");
}

TEST(PaneText, ClearEmptiesTheText) {
    PaneText pane(Hex("58"));
    pane.clear();
    EXPECT_FALSE(pane.endsOpen());
    pane.appendLine(Hex("41"));
    EXPECT_EQ(ToHex(pane.text()), "41 0D 0A");
}

} // namespace
} // namespace brenmar
