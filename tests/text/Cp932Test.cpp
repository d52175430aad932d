#include "platform/Cp932.h"
#include "text/Cp932Codec.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace brenmar {
namespace {

using namespace std::string_literals;

struct DecodeRow {
    const char* name;
    std::string bytes;
    std::string textUtf8;
    bool roundTrips;
};

// The bytes as UTF-8, straight from the code page.
std::string Utf8Of(const std::string& bytes) {
    std::string text(3 * bytes.size(), '\0');
    text.resize(static_cast<std::size_t>(DecodeCp932AsUtf8(bytes, text.data()) - text.data()));
    return text;
}

TEST(Cp932ToUnicode, DecodesEveryByteString) {
    const DecodeRow rows[] = {
        {"ASCII, control bytes and 0x00", "a\t\x1B(B\r\n\0z"s, "a\t\x1B(B\r\n\0z"s, true},
        {"backslash and tilde stay ASCII", "\\~", "\\~", true},
        {"Shift_JIS kanji", "\x93\xFA\x96\x7B\x8C\xEA", "日本語", true},
        {"half-width katakana", "\xB1\xDD", "ｱﾝ", true},
        {"JIS row 2 ≒ is the code that encoding gives", "\x81\xE0", "≒", true},
        {"NEC row 13 ≒ reads the same but encodes elsewhere", "\x87\x90", "≒", false},
        {"IBM extension 纊", "\xFA\x5C", "纊", true},
        {"NEC-selected copy of 纊", "\xED\x40", "纊", false},
        {"NEC row 13 Roman numeral has one code", "\x87\x54", "Ⅰ", true},
        {"user-defined area reads as private use", "\xF0\x40", "\xEE\x80\x80", true},
        {"single bytes without a character", "\x80\xA0\xFD\xFE\xFF", "�����", false},
        {"lead byte at the end", "A\x82", "A�", false},
        {"lead byte before a byte that cannot trail", "\xE1 x", "� x", false},
        {"lead byte before 0x7F", "\x81\x7F", "�\x7F", false},
        {"pair without a character is one replacement",
         "\x85\x40"
         "A",
         "�A", false},
    };
    for (const DecodeRow& row : rows) {
        SCOPED_TRACE(row.name);
        const Cp932Decoded decoded = Cp932ToUnicode(row.bytes);
        EXPECT_EQ(decoded.text, QString::fromStdString(row.textUtf8));
        EXPECT_EQ(decoded.roundTrips, row.roundTrips);
        EXPECT_EQ(Utf8Of(row.bytes), row.textUtf8);
        if (row.roundTrips) {
            EXPECT_EQ(UnicodeToCp932(decoded.text), row.bytes);
        }
    }
}

struct EncodeRow {
    const char* name;
    QString text;
    std::string bytes;
};

TEST(UnicodeToCp932, EncodesWhatTheUserSees) {
    const EncodeRow rows[] = {
        {"ASCII", "abc", "abc"},
        {"kanji and kana", QString::fromUtf8("漢かナ"), "\x8A\xBF\x82\xA9\x83\x69"},
        {"half-width katakana", QString::fromUtf8("ｱ"), "\xB1"},
        {"≒ takes the JIS row 2 code", QString::fromUtf8("≒"), "\x81\xE0"},
        {"纊 takes the IBM extension code", QString::fromUtf8("纊"), "\xFA\x5C"},
        {"small roman numeral takes the IBM extension code", QString::fromUtf8("ⅰ"), "\xFA\x40"},
        {"Hangul has no form", QString::fromUtf8("한국"), "??"},
        {"replacement character has no form", QString::fromUtf8("a�b"), "a?b"},
        {"a character outside the BMP is one question mark", QString::fromUtf8("x😀y"), "x?y"},
        {"a lone surrogate is one question mark", QString(QChar(0xD800)) + "z", "?z"},
        {"0x00 and CR are kept", QString::fromUtf8("a\0\rb", 4), "a\0\rb"s},
    };
    for (const EncodeRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(UnicodeToCp932(row.text), row.bytes);
    }
}

// Every code: its character encodes to a code of the same character, and the flag tells
// whether that is the code itself.
TEST(Cp932ToUnicode, EveryCodeEncodesToACodeOfItsCharacter) {
    int characters = 0;
    int roundTripping = 0;
    for (unsigned code = 0; code < 0x10000; ++code) {
        const std::string bytes =
            code < 0x100 ? std::string(1, static_cast<char>(code))
                         : std::string{static_cast<char>(code >> 8), static_cast<char>(code)};
        const Cp932Decoded decoded = Cp932ToUnicode(bytes);
        if (decoded.text.size() != 1) {
            continue; // not one code
        }
        if (decoded.text[0] == QChar(QChar::ReplacementCharacter)) {
            EXPECT_FALSE(decoded.roundTrips) << std::hex << code;
            continue;
        }
        ++characters;
        const std::string encoded = UnicodeToCp932(decoded.text);
        EXPECT_EQ(Cp932ToUnicode(encoded).text, decoded.text) << std::hex << code;
        EXPECT_EQ(decoded.roundTrips, encoded == bytes) << std::hex << code;
        roundTripping += decoded.roundTrips ? 1 : 0;
    }
    std::printf("%d characters, %d of them round trip\n", characters, roundTripping);
    // The converter's table, not the ASCII that would remain without it.
    EXPECT_GT(characters, 9000);
}

// UTF-8 straight from the bytes is the decoded text's, for every code between runs of ASCII
// that do and do not fill the steps the runs are copied in.
TEST(Cp932ToUnicode, Utf8FromTheBytesIsTheDecodedText) {
    for (unsigned code = 0; code < 0x10000; ++code) {
        const std::string character =
            code < 0x100 ? std::string(1, static_cast<char>(code))
                         : std::string{static_cast<char>(code >> 8), static_cast<char>(code)};
        const std::string bytes = std::string(code % 11, 'a') + character + "0123456789";
        ASSERT_EQ(QString::fromStdString(Utf8Of(bytes)), Cp932ToUnicode(bytes).text)
            << std::hex << code;
    }
}

} // namespace
} // namespace brenmar
