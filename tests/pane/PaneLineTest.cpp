#include "Unit1/pane/PaneLine.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace brenmar {
namespace {

using namespace std::string_literals;

// The characters counted from the bytes are the ones ShowLine shows, in random lines read either
// way (only well-formed UTF-8 as UTF-8, as the store flags lines), with CR, LF and 0x00 inside,
// a CR at the end, and pairs and four-byte characters cut where a line is shortened.
TEST(PaneLine, TheLengthCountedFromTheBytesIsTheShownOne) {
    std::mt19937 random(29);
    const std::vector<std::string> utf8Pieces = {
        "a", "\r", "\n", "\0"s, "\xe3\x81\x82", "\xf0\x9f\x98\x80", "\xc3\xa9"};
    const std::vector<std::string> cp932Pieces = {"a",    "\r",   "\n",   "\0"s,  "\x82\xa0",
                                                  "\x81", "\x80", "\xa0", "\xfd", "\x82"};
    for (const bool utf8 : {true, false}) {
        const std::vector<std::string>& pieces = utf8 ? utf8Pieces : cp932Pieces;
        for (int round = 0; round < 3000; ++round) {
            std::string line;
            for (int piece = static_cast<int>(random() % 30); piece > 0; --piece) {
                line += pieces[random() % pieces.size()];
            }
            const std::size_t longest = random() % 2 == 0 ? 1 << 16 : random() % 12 + 1;
            ASSERT_EQ(ShownLength(line, utf8, longest), ShowLine(line, utf8, longest).text.size())
                << (utf8 ? "UTF-8 " : "code page 932 ") << testing::PrintToString(line)
                << " longest " << longest;
        }
    }
}

} // namespace
} // namespace brenmar
