#include "ExchangeFakes.h"
#include "ReplySplits.h"
#include "tests/support/HexBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brenmar {
namespace {

using test::ExchangeRig;
using test::Hex;
using test::ToHex;

struct ReplyRow {
    const char* name;
    const char* reply;
    std::vector<std::string> lines;
    const char* pending;
};

const std::vector<ReplyRow>& Replies() {
    static const std::vector<ReplyRow> rows = {
        {"CR LF lines keep their CR", "41 0D 0A 42 0D 0A", {"41 0D", "42 0D"}, ""},
        {"bytes after the last LF stay", "41 0A 42 43", {"41"}, "42 43"},
        {"two LF give two empty lines", "0A 0A", {"", ""}, ""},
        {"CR LF alone is one line holding CR", "0D 0A", {"0D"}, ""},
        {"a CR inside a line does not split it", "41 0D 42 0D 0A", {"41 0D 42 0D"}, ""},
        {"no LF gives no line", "41 42", {}, "41 42"},
        {"an ISO-2022-JP line is decoded whole", "1B 24 42 30 21 1B 28 42 0D 0A", {"88 9F 0D"}, ""},
        {"each line is decoded by itself",
         "1B 24 42 30 21 0A 30 22 1B 28 42 0A",
         {"88 9F", "30 22 1B 28 42"},
         ""},
    };
    return rows;
}

std::vector<std::string> HexLinesOf(const std::vector<Text>& lines) {
    std::vector<std::string> hex;
    for (const auto& line : lines) {
        hex.push_back(ToHex(line));
    }
    return hex;
}

TEST(ReplyLines, WholeReplyInOneReadEvent) {
    for (const auto& row : Replies()) {
        SCOPED_TRACE(row.name);
        ExchangeRig rig;
        rig.receive({Hex(row.reply)});
        EXPECT_EQ(HexLinesOf(rig.window.allLines()), row.lines);
        EXPECT_EQ(ToHex(rig.exchange.pendingBytes()), row.pending);
    }
}

// Lines are cut only where an LF has arrived and decoded only whole, so where the read events
// happen to end (between CR and LF, inside an escape or a pair) changes nothing.
TEST(ReplyLines, SameLinesHoweverTheReplyIsSplit) {
    for (const auto& row : Replies()) {
        SCOPED_TRACE(row.name);
        const Text reply = Hex(row.reply);
        auto splits = test::SplitsOf(reply);
        const auto threeWay = test::ThreeWaySplitsOf(reply);
        splits.insert(splits.end(), threeWay.begin(), threeWay.end());
        for (const auto& pieces : splits) {
            ExchangeRig rig;
            rig.receive(pieces);
            ASSERT_EQ(HexLinesOf(rig.window.allLines()), row.lines) << test::DescribePieces(pieces);
            ASSERT_EQ(ToHex(rig.exchange.pendingBytes()), row.pending)
                << test::DescribePieces(pieces);
        }
    }
}

} // namespace
} // namespace brenmar
