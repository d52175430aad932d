#include "text/Cp932Text.h"

#include <gtest/gtest.h>

namespace brenmar {
namespace {

TEST(Cp932LeadByte, RangesEndWhereTheCodePageSays) {
    for (unsigned byte = 0; byte < 0x100; ++byte) {
        const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        EXPECT_EQ(IsCp932LeadByte(static_cast<unsigned char>(byte)), lead) << std::hex << byte;
    }
}

struct SameRow {
    const char* name;
    Text a;
    Text b;
    bool same;
};

class SameIgnoringAsciiCaseTable : public testing::TestWithParam<SameRow> {};

TEST_P(SameIgnoringAsciiCaseTable, ComparesBothWays) {
    const SameRow& row = GetParam();
    EXPECT_EQ(SameIgnoringAsciiCase(row.a, row.b), row.same);
    EXPECT_EQ(SameIgnoringAsciiCase(row.b, row.a), row.same);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SameIgnoringAsciiCaseTable,
    testing::Values(SameRow{"Equal", "whois.jprs.jp", "whois.jprs.jp", true},
                    SameRow{"AsciiLettersAcrossCase", "whois.NIC.ad.jp", "WHOIS.nic.AD.JP", true},
                    SameRow{"BothEmpty", "", "", true}, SameRow{"OneEmpty", "", "a", false},
                    SameRow{"OtherName", "whois.jprs.jp", "whois.nic.ad.jp", false},
                    SameRow{"LengthCounts", "whois.jp", "whois.jp.", false},
                    SameRow{"LeadingSpaceCounts", " whois.jp", "whois.jp", false},
                    SameRow{"NonLettersThatDifferByCaseBit", "@[\\]^", "`{|}~", false},
                    // ア is 0x83 0x41 and ャ is 0x83 0x61: the second byte is no letter to fold.
                    SameRow{"SecondByteOnACapitalIsNotFolded", "\x83\x41", "\x83\x61", false},
                    SameRow{"LetterAfterADoubleByteCharacter", "\x83\x41x", "\x83\x41X", true},
                    // Ａ (0x82 0x60) and ａ (0x82 0x81): only ASCII letters fold.
                    SameRow{"FullWidthLettersAreNotFolded", "\x82\x60", "\x82\x81", false},
                    SameRow{"HalfWidthKatakanaExact", "\xB1", "\xB1", true},
                    // 0xA0 and 0xFD to 0xFF stand alone, so the letter after them folds.
                    SameRow{"LetterAfterA0", Text("\xA0") + "A", Text("\xA0") + "a", true},
                    SameRow{"LetterAfterFD", Text("\xFD") + "A", Text("\xFD") + "a", true},
                    SameRow{"LetterAfterFF", Text("\xFF") + "Z", Text("\xFF") + "z", true},
                    SameRow{"SecondByteAfterFC", Text("\xFC") + "A", Text("\xFC") + "a", false},
                    SameRow{"CutDoubleByteCharacterAtTheEnd", "alpha\x83", "ALPHA\x83", true},
                    SameRow{"NulIsAByte", Text("a\0b", 3), Text("a\0B", 3), true},
                    SameRow{"NulAgainstOther", Text("a\0", 2), "a ", false}),
    [](const testing::TestParamInfo<SameRow>& row) { return row.param.name; });

} // namespace
} // namespace brenmar
