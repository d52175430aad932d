#include "panestore/PaneStore.h"

#include "panestore/PaneText.h"
#include "tests/support/PaneStoreScript.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace brenmar {
namespace {

using namespace std::string_literals;

// The lines of `text` split at every CR LF, as the index must see them.
std::vector<Text> LinesOf(TextView text) {
    std::vector<Text> lines;
    for (;;) {
        const std::size_t lineBreak = text.find("\r\n");
        lines.emplace_back(text.substr(0, lineBreak));
        if (lineBreak == TextView::npos) {
            return lines;
        }
        text.remove_prefix(lineBreak + 2);
    }
}

void ExpectIndexed(const PaneStore& store, TextView text) {
    ASSERT_EQ(store.fault(), "");
    ASSERT_EQ(store.bytes(), text);
    const std::vector<Text> lines = LinesOf(text);
    ASSERT_EQ(store.lineCount(), lines.size());
    std::size_t start = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(store.line(i), lines[i]) << "line " << i;
        ASSERT_EQ(store.lineStart(i), start) << "line " << i;
        ASSERT_EQ(store.lineOf(start), i);
        ASSERT_EQ(store.lineOf(start + lines[i].size()), i);
        start += lines[i].size() + 2;
    }
}

TEST(PaneStore, AppendsAsTheTextModelDoes) {
    const std::vector<std::vector<Text>> events = {
        {"BrenmarWhois"}, {"a\r", "", "b\r\nc", "\x93\xFA\r"}, {"cut\0here"s, "next"},
        {"\0"s},          {std::string(70000, 'x') + "\r"},    {},
    };
    for (const std::string& before : {""s, "X"s, "X\r"s, "X\r\n"s, "X\n"s}) {
        SCOPED_TRACE(before);
        PaneStore store;
        store.setText(before);
        PaneText model(before);
        for (const std::vector<Text>& lines : events) {
            store.appendLines(lines);
            for (const Text& line : lines) {
                model.appendLine(line);
            }
            ExpectIndexed(store, model.text());
        }
    }
}

TEST(PaneStore, ManyLinesAcrossManyMarks) {
    PaneStore store;
    std::vector<Text> lines;
    Text expected;
    for (int i = 0; i < 1000; ++i) {
        lines.push_back(std::string(static_cast<std::size_t>(i % 7), 'a') + (i % 3 ? "\r" : ""));
        expected += lines.back() + "\r\n";
    }
    store.appendLines(lines);
    ExpectIndexed(store, expected);
    store.setText("only\r\nthis");
    ExpectIndexed(store, "only\r\nthis");
}

TEST(PaneStore, LinesShowAsUtf8ByTheirBytesAndEditsKeepIt) {
    PaneStore store;
    store.appendLines({"\xE6\x97\xA5\r", "\x93\xFA", "abc"});
    EXPECT_TRUE(store.shownAsUtf8(0));
    EXPECT_FALSE(store.shownAsUtf8(1));
    EXPECT_FALSE(store.shownAsUtf8(2));

    // Splitting a UTF-8 line: both halves stay UTF-8 and the CR goes with the end.
    store.splice(3, 3, "\r\nx\r\n");
    ExpectIndexed(store, "\xE6\x97\xA5\r\nx\r\n\r\r\n\x93\xFA\r\nabc\r\n");
    EXPECT_TRUE(store.shownAsUtf8(1));
    EXPECT_TRUE(store.shownAsUtf8(2));

    // Joining a UTF-8 line and a code page 932 line keeps every byte; what is no UTF-8 any
    // more is shown as code page 932.
    const std::size_t sjis = store.lineStart(3);
    store.splice(sjis - 2, sjis, "");
    EXPECT_FALSE(store.shownAsUtf8(2));
    EXPECT_EQ(store.line(2), "\r\x93\xFA");

    // Bytes that happen to be UTF-8 typed into a code page 932 line keep it code page 932.
    const std::size_t abc = store.lineStart(3);
    store.splice(abc, abc, "\xC3\xA9");
    EXPECT_FALSE(store.shownAsUtf8(3));
    ASSERT_EQ(store.fault(), "");

    // Undo gives back the bytes and every line's state.
    store.undo();
    store.undo();
    store.undo();
    ExpectIndexed(store, "\xE6\x97\xA5\r\r\n\x93\xFA\r\nabc\r\n");
    EXPECT_TRUE(store.shownAsUtf8(0));
    EXPECT_FALSE(store.shownAsUtf8(1));
    EXPECT_FALSE(store.canUndo());

    // Redo makes the edits again, each line in the state the edit left it.
    store.redo();
    EXPECT_TRUE(store.shownAsUtf8(1));
    EXPECT_TRUE(store.shownAsUtf8(2));
    store.redo();
    store.redo();
    ExpectIndexed(store, "\xE6\x97\xA5\r\nx\r\n\r\x93\xFA\r\n\xC3\xA9"
                         "abc\r\n");
    EXPECT_FALSE(store.shownAsUtf8(2));
    EXPECT_FALSE(store.shownAsUtf8(3));
    EXPECT_FALSE(store.canRedo());
}

TEST(PaneStore, TypingAndDeletingMergeIntoOneUndoStepUntilLinesArrive) {
    PaneStore store;
    store.setText("abc\r\n");
    store.splice(3, 3, "x", true);
    store.splice(4, 4, "y", true);
    store.splice(5, 5, "\r\n", true);
    store.splice(7, 7, "z", true);
    EXPECT_EQ(store.bytes(), "abcxy\r\nz\r\n");
    EXPECT_EQ(store.undo(), 3u);
    EXPECT_EQ(store.bytes(), "abc\r\n");
    EXPECT_FALSE(store.canUndo());

    // Backspace twice, then Delete twice from the same place.
    store.setText("0123\r\n4567");
    store.splice(7, 8, "", true);
    store.splice(6, 7, "", true);
    store.splice(4, 6, "", true);
    store.splice(4, 5, "", true);
    ExpectIndexed(store, "01237");
    store.splice(0, 0, "pasted"); // not mergeable: a step of its own
    store.undo();
    ExpectIndexed(store, "01237");
    store.undo();
    ExpectIndexed(store, "0123\r\n4567");

    // Arriving lines leave every step undoable and redoable, but typing after them is a step
    // of its own.
    store.splice(0, 0, "typed", true);
    store.undo();
    store.appendLines({"A"});
    EXPECT_TRUE(store.canRedo());
    store.redo();
    store.appendLines({"B"});
    store.splice(5, 5, "!", true);
    ExpectIndexed(store, "typed!0123\r\n4567\r\nA\r\nB");
    store.undo();
    ExpectIndexed(store, "typed0123\r\n4567\r\nA\r\nB");
    store.undo();
    ExpectIndexed(store, "0123\r\n4567\r\nA\r\nB");
}

// A word typed while a reply arrives is one step to undo, however many reads came in meanwhile.
TEST(PaneStore, TypingGoesOnInOneStepWhileLinesArrive) {
    PaneStore store;
    store.setText("ab\r\n");
    store.splice(0, 0, "U", true);
    store.appendLines({"one"});
    store.splice(1, 1, "S", true);
    store.appendLines({"two"});
    store.splice(2, 2, "ER", true);
    ExpectIndexed(store, "USERab\r\none\r\ntwo\r\n");
    store.undo();
    ExpectIndexed(store, "ab\r\none\r\ntwo\r\n");
    EXPECT_FALSE(store.canUndo());
}

// How lines show after edits and their undoing: a joined line reads as its non-ASCII part did,
// and undo gives every line's state back with its bytes, merged steps included.
TEST(PaneStore, EditsAndUndoKeepHowEachLineShows) {
    struct Row {
        const char* name;
        Text text;
        std::vector<std::pair<std::size_t, std::size_t>> deletions; // merged, in this order
        std::vector<bool> shownAfter;
    };
    const std::vector<Row> rows = {
        {"an ASCII line joined with a UTF-8 line shows as UTF-8",
         "Registrant: \r\n\xE6\x97\xA5\xE6\x9C\xAC",
         {{12, 14}},
         {true}},
        {"a UTF-8 line joined with a code page 932 line shows as code page 932",
         "\xC3\xA9\r\n\x93\xFA",
         {{2, 4}},
         {false}},
        {"deleting backwards over a CR LF that a deletion made",
         "\xC3\xA9\x0D\x0A\x0A\x93\xFA",
         {{3, 4}, {2, 3}},
         {false}},
        {"deleting forwards over the line break",
         "\xC3\xA9x\r\n\xC3\xA9\r\nend",
         {{2, 3}, {2, 4}},
         {true, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PaneStore store;
        store.setText(row.text);
        std::vector<bool> shownBefore;
        for (std::size_t line = 0; line < store.lineCount(); ++line) {
            shownBefore.push_back(store.shownAsUtf8(line));
        }
        for (const auto& [from, to] : row.deletions) {
            store.splice(from, to, "", true);
        }
        ASSERT_EQ(store.lineCount(), row.shownAfter.size());
        for (std::size_t line = 0; line < store.lineCount(); ++line) {
            EXPECT_EQ(store.shownAsUtf8(line), row.shownAfter[line]) << "line " << line;
        }
        store.undo();
        EXPECT_FALSE(store.canUndo());
        ExpectIndexed(store, row.text);
        for (std::size_t line = 0; line < store.lineCount(); ++line) {
            EXPECT_EQ(store.shownAsUtf8(line), shownBefore[line]) << "line " << line;
        }
    }
}

// Clear keeps the old pages for its undo step: undo gives the same bytes back at the same
// address, each line's state with them; lines that arrived after the clear stay behind them, and
// redo takes the old text away again from in front of them.
TEST(PaneStore, ClearIsOneStepThatKeepsTheBytesWithoutACopy) {
    const Text before = "\xC3\xA9 utf-8\r\n\x93\xFA cp932\r\n" + Text(100, 'x') + "\r\n";
    PaneStore store;
    store.setText(before);
    store.splice(0, 0, "typed ");
    const Text edited = "typed " + before;
    const char* pages = store.bytes().data();
    store.clear();
    ExpectIndexed(store, "");
    store.undo();
    ExpectIndexed(store, edited);
    EXPECT_EQ(store.bytes().data(), pages);
    EXPECT_TRUE(store.shownAsUtf8(0));
    EXPECT_FALSE(store.shownAsUtf8(1));
    // The typing before the clear is the step before it.
    store.undo();
    ExpectIndexed(store, before);
    store.redo();

    store.redo();
    store.appendLines({"arrived", "\xE6\x97\xA5"});
    ExpectIndexed(store, "arrived\r\n\xE6\x97\xA5\r\n");
    EXPECT_EQ(store.nextUndo().inserted, edited.size());
    store.undo();
    ExpectIndexed(store, edited + "arrived\r\n\xE6\x97\xA5\r\n");
    EXPECT_TRUE(store.shownAsUtf8(0));
    EXPECT_TRUE(store.shownAsUtf8(4));
    store.redo();
    ExpectIndexed(store, "arrived\r\n\xE6\x97\xA5\r\n");
    store.undo();
    store.splice(0, 0, "new edit ");
    EXPECT_FALSE(store.canRedo());
    ExpectIndexed(store, "new edit " + edited + "arrived\r\n\xE6\x97\xA5\r\n");
}

// Random scripts of arrivals, replaced texts, splices, undos and redos against the plain model.
// A long line's end, remembered after a scan, follows every change of the bytes: each step
// below is checked against the plain text after the one before had the long lines scanned.
TEST(PaneStore, ALongLinesEndFollowsEveryChange) {
    const std::string longLine(70'000, 'x');
    PaneStore store;
    std::string text = "head\r\n" + longLine + "\r\n" + longLine + "y\r\ntail";
    store.setText(text);
    ExpectIndexed(store, text);
    const auto splice = [&](std::size_t from, std::size_t to, const std::string& bytes) {
        store.splice(from, to, bytes);
        text.replace(from, to - from, bytes);
        ExpectIndexed(store, text);
    };
    // A line break into the first long line, then taken out again; a letter at its end; the
    // line break after it taken away, joining the two.
    splice(6 + 30'000, 6 + 30'000, "\r\n");
    splice(6 + 30'000, 6 + 30'002, "");
    splice(6 + 70'000, 6 + 70'000, "z");
    splice(6 + 70'001, 6 + 70'003, "");
    std::string joined = text;
    store.undo();
    text = joined.substr(0, 6 + 70'001) + "\r\n" + joined.substr(6 + 70'001);
    ExpectIndexed(store, text);
    store.redo();
    text = joined;
    ExpectIndexed(store, text);
    store.clear();
    ExpectIndexed(store, "");
    store.undo();
    ExpectIndexed(store, text);
    // Long lines arrive after an open long line.
    store.setText(longLine);
    ExpectIndexed(store, longLine);
    store.appendLines({longLine + "\r", "after"});
    text = longLine + "\r\n" + longLine + "\r\r\nafter";
    ExpectIndexed(store, text);
}

TEST(PaneStore, RandomScriptsMatchThePlainModel) {
    std::mt19937 random(19);
    for (int script = 0; script < 3000; ++script) {
        std::vector<std::uint8_t> bytes(random() % 300);
        for (std::uint8_t& byte : bytes) {
            byte = static_cast<std::uint8_t>(random());
        }
        ASSERT_EQ(RunPaneStoreScript(bytes.data(), bytes.size()), "") << "script " << script;
    }
}

// Random splices, undos and redos against a plain string: the index never drifts from the bytes,
// undoing every step, merged ones included, gives back the text as it arrived, and redoing as
// many gives back the last text.
TEST(PaneStore, RandomSplicesKeepTheIndex) {
    std::mt19937 random(15);
    const std::vector<std::string> pieces = {
        "", "a", "\r\n", "\r", "\n", "bc\r\nde", "\r\n\r\n\r\n", std::string(40, 'q') + "\r\n"};
    for (const bool mergeable : {false, true}) {
        SCOPED_TRACE(mergeable ? "mergeable" : "one step each");
        PaneStore store;
        store.appendLines(std::vector<Text>(40, "line\r"));
        const std::string arrived(store.bytes());
        std::vector<std::string> history{arrived};
        // Texts undone, the latest last.
        std::vector<std::string> undone;
        for (int round = 0; round < 600; ++round) {
            SCOPED_TRACE(round);
            const std::string& now = history.back();
            if (!mergeable && round % 5 == 4 && store.canUndo()) {
                store.undo();
                undone.push_back(history.back());
                history.pop_back();
            } else if (round % 11 == 10 && store.canRedo()) {
                store.redo();
                history.push_back(undone.back());
                undone.pop_back();
            } else {
                // Small moves keep neighbouring edits together, so that steps merge.
                const std::size_t from = round % 3 == 0 ? random() % (now.size() + 1)
                                                        : std::min(now.size(), random() % 4 + 60);
                const std::size_t to = std::min(now.size(), from + random() % 8);
                const std::string& piece = pieces[random() % pieces.size()];
                if (from == to && piece.empty()) {
                    continue;
                }
                store.splice(from, to, piece, mergeable);
                std::string next = now;
                next.replace(from, to - from, piece);
                history.push_back(next);
                undone.clear();
            }
            ASSERT_EQ(store.fault(), "");
            ASSERT_EQ(store.bytes(), history.back());
            ASSERT_EQ(store.canRedo(), !undone.empty());
        }
        const std::string last(store.bytes());
        int steps = 0;
        for (; store.canUndo(); ++steps) {
            store.undo();
            ASSERT_EQ(store.fault(), "");
        }
        EXPECT_EQ(store.bytes(), arrived);
        for (int step = 0; step < steps; ++step) {
            store.redo();
            ASSERT_EQ(store.fault(), "");
        }
        EXPECT_EQ(store.bytes(), last);
        EXPECT_EQ(store.canRedo(), !undone.empty());
    }
}

} // namespace
} // namespace brenmar
