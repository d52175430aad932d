#include "ExchangeFakes.h"
#include "ReplySplits.h"
#include "tests/support/HexBytes.h"
#include "tests/support/IconvOracle.h"
#include "tests/support/RecordedReplies.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace brenmar {
namespace {

// The reply's lines as iconv converts each of them to CP932.
std::vector<Text> IconvLinesOf(const Text& reply) {
    test::IconvJisToCp932 iconv;
    std::vector<Text> lines;
    std::istringstream in(reply);
    for (std::string line; std::getline(in, line, '\n');) {
        const auto cp932 = iconv.convert(line);
        EXPECT_TRUE(cp932.has_value()) << "iconv refused: " << line;
        lines.push_back(cp932.value_or(Text{}));
    }
    return lines;
}

class RecordedReply : public testing::TestWithParam<const char*> {};

TEST_P(RecordedReply, DecodesAsIconvDoesLineByLine) {
    const Text reply = test::RecordedReply(GetParam());
    ASSERT_NE(reply.find("\x1B$B"), Text::npos) << "not an ISO-2022-JP reply";
    ASSERT_EQ(reply.back(), '\n');
    const std::vector<Text> expected = IconvLinesOf(reply);

    test::ExchangeRig rig;
    rig.receive({reply});
    EXPECT_EQ(rig.window.allLines(), expected);
    EXPECT_EQ(rig.exchange.pendingBytes(), "");

    Text paneText;
    for (const auto& line : expected) {
        paneText += line + "\r\n";
    }
    EXPECT_EQ(rig.window.pane.text(), paneText);
}

TEST_P(RecordedReply, SameLinesHoweverTheReplyIsSplit) {
    const Text reply = test::RecordedReply(GetParam());
    ASSERT_FALSE(reply.empty());
    test::ExchangeRig whole;
    whole.receive({reply});
    for (const auto& pieces : test::SplitsOf(reply)) {
        test::ExchangeRig rig;
        rig.receive(pieces);
        ASSERT_EQ(rig.window.pane.text(), whole.window.pane.text())
            << pieces.size() << " pieces, the first " << pieces.front().size() << " bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(Jprs, RecordedReply,
                         testing::Values("jprs-domain-dns.jp.txt",
                                         "jprs-notfound-zx5v7d4v2k50l3pq.jp.txt",
                                         "jprs-domain-google.co.jp.iso2022jp.txt"));

} // namespace
} // namespace brenmar
