#include "text/JisDecode.h"

#include "tests/support/HexBytes.h"
#include "tests/support/IconvOracle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace brenmar {
namespace {

using test::Hex;
using test::ToHex;

struct PairRow {
    const char* name;
    std::uint32_t jis;
    std::uint16_t sjis;
};

TEST(JisToSjis, KnownPairs) {
    const PairRow rows[] = {
        {"first character of row 1", 0x2121, 0x8140},
        {"odd row, last cell with + 0x1F", 0x215F, 0x817E},
        {"odd row, first cell with + 0x20 (0x7F skipped)", 0x2160, 0x8180},
        {"odd row, last cell", 0x217E, 0x819E},
        {"even row, + 0x7E", 0x2221, 0x819F},
        {"even row, last cell", 0x227E, 0x81FC},
        {"a hiragana character", 0x2422, 0x82A0},
        {"first kanji of level 1", 0x3021, 0x889F},
        {"last lead byte below the jump", 0x5E7E, 0x9FFC},
        {"lead byte above 0x9F, + 0x40", 0x5F21, 0xE040},
        {"last JIS X 0208 position", 0x7E7E, 0xEFFC},
        {"first byte 0x7F accepted", 0x7F21, 0xF040},
        {"first byte below range", 0x2021, 0},
        {"second byte below range", 0x3020, 0},
        {"second byte 0x7F", 0x307F, 0},
        {"first byte 0x80", 0x8021, 0},
        {"only bits 0-15 count", 0xABCD3021, 0x889F},
        {"zero", 0x0000, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(JisToSjis(row.jis), row.sjis);
    }
}

// Every JIS X 0208 character that glibc knows must come out as glibc's CP932 pair.
TEST(JisToSjis, MatchesIconvForEveryJisX0208Character) {
    test::IconvJisToCp932 iconv;
    int known = 0;
    for (unsigned hi = 0x21; hi <= 0x7E; ++hi) {
        for (unsigned lo = 0x21; lo <= 0x7E; ++lo) {
            Text jis = "\x1B$B";
            jis.push_back(static_cast<char>(hi));
            jis.push_back(static_cast<char>(lo));
            jis.append("\x1B(B");
            const auto cp932 = iconv.convert(jis);
            if (!cp932) {
                continue;
            }
            ++known;
            const unsigned code = hi << 8 | lo;
            SCOPED_TRACE(testing::Message() << "JIS 0x" << std::hex << code);
            ASSERT_EQ(cp932->size(), 2u);
            EXPECT_EQ(ToHex(*cp932), ToHex(DecodeJisText(jis)));
            EXPECT_EQ(JisToSjis(code), static_cast<unsigned char>((*cp932)[0]) << 8 |
                                           static_cast<unsigned char>((*cp932)[1]));
        }
    }
    // The oracle really covered the character set (JIS X 0208 defines 6879 characters).
    EXPECT_GE(known, 6879);
}

struct DecodeRow {
    const char* name;
    const char* input;
    const char* expected;
};

TEST(DecodeJisText, Lines) {
    const DecodeRow rows[] = {
        {"one kanji between ESC $ B and ESC ( B", "1B 24 42 30 21 1B 28 42", "88 9F"},
        {"a text without ESC $ is returned unchanged", "61 62 63", "61 62 63"},
        {"the empty text", "", ""},
        {"ASCII before and after a run", "41 1B 24 42 24 22 24 24 1B 28 42 5A",
         "41 82 A0 82 A2 5A"},
        {"two runs in one line", "1B 24 42 30 21 1B 28 42 2D 1B 24 42 30 22 1B 28 42",
         "88 9F 2D 88 A0"},
        {"ESC $ @ opens, ESC ( J closes", "1B 24 40 30 21 1B 28 4A 78", "88 9F 78"},
        {"an empty run", "1B 24 42 1B 28 42 41", "41"},
        {"an invalid pair gives two zero bytes", "1B 24 42 20 21 1B 28 42", "00 00"},
        {"bytes of 0x80 and above in a run", "1B 24 42 B0 A1 1B 28 42", "00 00"},
        {"first byte 0x7F", "1B 24 42 7F 21 1B 28 42", "F0 40"},
        {"an escape outside a run passes through", "1B 28 4A 61 62 63", "1B 28 4A 61 62 63"},
        {"a second closing escape passes through", "1B 24 42 30 21 1B 28 42 1B 28 42 78",
         "88 9F 1B 28 42 78"},
        {"a second ESC $ B inside a run ends it", "1B 24 42 30 21 1B 24 42 30 22 1B 28 42",
         "88 9F 30 22 1B 28 42"},
        {"katakana bytes after ESC ( I are copied", "1B 24 42 30 21 1B 28 49 31 32 1B 28 42",
         "88 9F 31 32 1B 28 42"},
        {"a four-byte designation shifts the pairs", "1B 24 28 44 30 21 1B 28 42",
         "92 AE 00 00 84 C0"},
        {"a CR after the closing escape stays", "1B 24 42 30 21 1B 28 42 0D", "88 9F 0D"},
        {"a run not closed before the end", "1B 24 42 30 21", "88 9F"},
        {"a last single byte is dropped", "1B 24 42 30 21 30", "88 9F"},
        {"one byte after the opening escape", "1B 24 42 78", ""},
        {"the opening escape at the very end", "61 62 1B 24 42", "61 62"},
        {"ESC $ at the very end", "61 62 1B 24", "61 62"},
        {"a lone ESC ends the run at the end", "1B 24 42 30 21 1B", "88 9F"},
        {"a CR left as the single last byte of an open run is dropped", "1B 24 42 30 21 0D",
         "88 9F"},
        {"a CR as second byte of a pair in an open run", "1B 24 42 30 0D", "00 00"},
        {"an odd run takes the closing escape and the ASCII after it as pairs",
         "1B 24 42 30 1B 28 42 41 42", "00 00 84 C0 91 61"},
        {"ESC at a pair boundary with one byte after it", "1B 24 42 30 21 1B 28", "88 9F"},
        {"ESC $ with two bytes before the end", "41 1B 24 42 30", "41"},
        {"a lone ESC outside a run passes through", "41 1B", "41 1B"},
        {"ESC ESC $ opens at the second ESC", "1B 1B 24 42 30 21", "1B 88 9F"},
        {"bytes of 0x80 and above outside a run pass through", "93 FA 0D", "93 FA 0D"},
        {"0x00 outside a run passes through", "41 00 42", "41 00 42"},
        {"a run may follow the closing escape at once", "1B 24 42 30 21 1B 24 42 1B 24 42 30 22",
         "88 9F 88 A0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ToHex(DecodeJisText(Hex(row.input))), row.expected);
    }
}

// The decoding taken step by step, one pair at a time: the model the decoder is held against
// on texts where runs are long, end at every offset, and hold ESC inside pairs.
Text DecodeStepByStep(TextView s) {
    Text r;
    for (;;) {
        const std::size_t p = s.find("\x1B$");
        if (p == TextView::npos) {
            return r.append(s);
        }
        r.append(s.substr(0, p));
        std::size_t i = p + 3;
        while (i < s.size() && s[i] != '\x1B' && i + 1 < s.size()) {
            const auto code =
                static_cast<unsigned char>(s[i]) << 8 | static_cast<unsigned char>(s[i + 1]);
            const std::uint16_t sjis = JisToSjis(static_cast<std::uint32_t>(code));
            r.push_back(static_cast<char>(sjis >> 8));
            r.push_back(static_cast<char>(sjis & 0xFF));
            i += 2;
        }
        s = i + 3 < s.size() ? s.substr(i + 3) : TextView();
    }
}

TEST(DecodeJisText, AgreesWithTheStepByStepDecodingOnMixedTexts) {
    std::mt19937 random(20240601);
    // Few escapes give long runs, many give short ones and escapes inside pairs.
    for (const std::uint32_t escapePercent : {1u, 4u, 15u, 40u}) {
        for (int round = 0; round < 3000; ++round) {
            Text text(random() % 160, '\0');
            for (auto& byte : text) {
                const auto pick = random() % 100;
                if (pick < escapePercent) {
                    byte = '\x1B';
                } else if (pick < 2 * escapePercent) {
                    byte = random() % 2 == 0 ? '$' : '(';
                } else if (pick < 95) {
                    byte = static_cast<char>(0x21 + random() % 0x5E);
                } else {
                    byte = static_cast<char>(random() % 256);
                }
            }
            ASSERT_EQ(ToHex(DecodeJisText(text)), ToHex(DecodeStepByStep(text)))
                << "input " << ToHex(text);
        }
    }
}

} // namespace
} // namespace brenmar
