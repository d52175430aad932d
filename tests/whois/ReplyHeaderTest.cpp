#include "whois/ReplyHeader.h"

#include <gtest/gtest.h>

namespace brenmar {
namespace {

TEST(ReplyHeader, SaysWhoWhatWhenAndOnceEndedHowMuch) {
    ReplyHeader header{"whois.jprs.jp", "117.104.133.165:43", "dns.jp", "15:30:34", {}, 0, {}, {}};
    EXPECT_EQ(FormatReplyHeader(header), "whois.jprs.jp (117.104.133.165:43) · dns.jp · 15:30:34");
    header.end = ReplyEnd::Complete;
    header.bytes = 1234;
    header.took = std::chrono::milliseconds(210);
    EXPECT_EQ(FormatReplyHeader(header),
              "whois.jprs.jp (117.104.133.165:43) · dns.jp · 15:30:34 · 1.2 KB · 0.21 秒");
    header.end = ReplyEnd::Stopped;
    EXPECT_EQ(FormatReplyHeader(header), "whois.jprs.jp (117.104.133.165:43) · dns.jp · "
                                         "15:30:34 · 1.2 KB · 0.21 秒 · 中断しました");
    // An RDAP service is named by its URL, with no address of its own.
    const ReplyHeader rdap{
        "https://rdap.example/",         "", "example.jp", "09:00:00", ReplyEnd::Failed, 0,
        std::chrono::milliseconds(3456), {}};
    EXPECT_EQ(FormatReplyHeader(rdap),
              "https://rdap.example/ · example.jp · 09:00:00 · 0 B · 3.46 秒 · 途中で切れました");
    // Where 自動 asked and why leads the band.
    ReplyHeader chosen{"whois.jprs.jp", "", "dns.jp", "15:30:34", {}, 0, {}, {}};
    chosen.reason = "自動: .jp → whois.jprs.jp";
    EXPECT_EQ(FormatReplyHeader(chosen),
              "自動: .jp → whois.jprs.jp · whois.jprs.jp · dns.jp · 15:30:34");
}

TEST(ReplyHeader, SizesInUnitsOf1024) {
    const struct {
        std::size_t bytes;
        const char* shown;
    } sizes[] = {{0, "0 B"},          {1023, "1023 B"},
                 {1024, "1.0 KB"},    {1536, "1.5 KB"},
                 {1048575, "1.0 MB"}, {1048576, "1.0 MB"},
                 {3 << 20, "3.0 MB"}, {std::size_t{5} << 30, "5.0 GB"}};
    for (const auto& row : sizes) {
        EXPECT_EQ(FormatByteSize(row.bytes), row.shown) << row.bytes;
    }
}

} // namespace
} // namespace brenmar
