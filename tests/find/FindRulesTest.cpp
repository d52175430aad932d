// The rules by which the find matches the pane's bytes, as a table of named rows: each row
// fills a real store and lists every match by line and byte column, as a walk from the start
// finds them and as the count counts them.

#include "find/MatchCount.h"
#include "find/PaneFind.h"
#include "tests/find/Sjis.h"

#include <gtest/gtest.h>

#include <cctype>

#include <string>
#include <vector>

namespace brenmar {
namespace {

using test::Sjis;

struct Place {
    std::size_t line;
    std::size_t column;

    bool operator==(const Place&) const = default;
};

void PrintTo(const Place& place, std::ostream* out) {
    *out << "line " << place.line << " column " << place.column;
}

struct RulesRow {
    const char* name;
    std::vector<Text> lines;
    std::u16string typed;
    bool matchCase;
    std::vector<Place> matches;
};

void PrintTo(const RulesRow& row, std::ostream* out) {
    *out << row.name;
}

const Text LongLine = Text(70000, 'x') + "abuse@example.jp";

const RulesRow Rows[] = {
    {"code page 932 line", {"a", Sjis("[登録者名] 日本レジストリ")}, u"日本", false, {{1, 11}}},
    {"UTF-8 line", {"a", "[登録者名] 日本レジストリ"}, u"日本", false, {{1, 15}}},
    {"both encodings in one text",
     {Sjis("状態: 日本"), "状態: 日本"},
     u"日本",
     false,
     {{0, 6}, {1, 8}}},
    {"UTF-8 bytes inside a code page 932 line are not its characters",
     {Sjis("ア") + "\xE6\x97\xA5\xE6\x9C\xAC"},
     u"日本",
     false,
     {}},
    {"second byte with the value of an ASCII letter", {Sjis("アイ A ソ\\")}, u"a", false, {{0, 5}}},
    {"second byte with the value of a backslash", {Sjis("ソ\\")}, u"\\", true, {{0, 2}}},
    {"second byte of a pair inside a run of lead-byte values",
     {Sjis("亜亜汕")},
     u"汕",
     false,
     {{0, 4}}},
    {"second byte of the needle is never folded", {Sjis("ヂ")}, u"ア", false, {}},
    {"ASCII letters without regard to case",
     {"Abuse abuse ABUSE", "abusE"},
     u"abuse",
     false,
     {{0, 0}, {0, 6}, {0, 12}, {1, 0}}},
    {"ASCII letters as typed when asked", {"Abuse abuse ABUSE"}, u"abuse", true, {{0, 6}}},
    {"ASCII case in a UTF-8 line",
     {"状態 Active", "状態 ACTIVE"},
     u"active",
     false,
     {{0, 7}, {1, 7}}},
    {"full-width letters as typed", {Sjis("ＪＰＲＳ ｊｐｒｓ")}, u"ｊｐｒｓ", false, {{0, 9}}},
    {"kana as typed", {Sjis("アあｱ"), "アあｱ"}, u"あ", false, {{0, 2}, {1, 3}}},
    {"a wave dash typed by an input method", {Sjis("9:00～18:00")}, u"〜", false, {{0, 4}}},
    {"a character with no code page 932 form", {Sjis("韓国"), "한국"}, u"한", false, {{1, 0}}},
    {"matches do not overlap", {"aaaaa"}, u"aa", false, {{0, 0}, {0, 2}}},
    {"the hidden rest of a line over 64 KiB", {"a", LongLine}, u"abuse@", false, {{1, 70000}}},
    {"a line break is never matched", {"ab", "cd"}, u"b\r\nc", false, {}},
    {"nothing typed", {"ab"}, u"", false, {}},
};

class FindRules : public testing::TestWithParam<RulesRow> {};

Place PlaceOf(const PaneStore& store, std::size_t offset) {
    const std::size_t line = store.lineOf(offset);
    return {line, offset - store.lineStart(line)};
}

// The matches of the row's lines after `padding` lines that hold none, which puts them where the
// search takes many places at once.
void ExpectMatches(const RulesRow& row, std::size_t padding) {
    std::vector<Text> lines(padding, "0123456789 ---- ++++ ==== 0123456789 ---- ++++ ====");
    lines.insert(lines.end(), row.lines.begin(), row.lines.end());
    lines.insert(lines.end(), padding, lines.front());
    std::vector<Place> expected = row.matches;
    for (Place& place : expected) {
        place.line += padding;
    }
    PaneStore store;
    store.appendLines(lines);
    const FindNeedle needle(row.typed, row.matchCase);

    std::vector<Place> walked;
    for (auto match = FindForward(store, needle, 0); match && !match->wrapped;
         match = FindForward(store, needle, match->to)) {
        walked.push_back(PlaceOf(store, match->from));
    }
    EXPECT_EQ(walked, expected);

    std::vector<Place> walkedBack;
    for (auto match = FindBackward(store, needle, store.size() + 1); match && !match->wrapped;
         match = FindBackward(store, needle, match->from)) {
        walkedBack.insert(walkedBack.begin(), PlaceOf(store, match->from));
    }
    EXPECT_EQ(walkedBack, expected);

    MatchCount count(store, needle);
    EXPECT_TRUE(count.advance(store.size()));
    EXPECT_EQ(count.total(), expected.size());
}

TEST_P(FindRules, FindsEveryMatchAndNoOther) {
    ExpectMatches(GetParam(), 0);
}

TEST_P(FindRules, FindsEveryMatchAndNoOtherAmidLongerText) {
    ExpectMatches(GetParam(), 20);
}

INSTANTIATE_TEST_SUITE_P(Table, FindRules, testing::ValuesIn(Rows),
                         [](const testing::TestParamInfo<RulesRow>& row) {
                             std::string name;
                             for (const char c : std::string(row.param.name)) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

} // namespace
} // namespace brenmar
