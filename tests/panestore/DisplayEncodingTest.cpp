#include "panestore/DisplayEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace brenmar {
namespace {

using namespace std::string_literals;

struct DecisionRow {
    const char* name;
    std::string line;
    bool showsAsUtf8;
};

TEST(ShowsAsUtf8, DecidesOnTheWholeLine) {
    const DecisionRow rows[] = {
        {"empty line", "", false},
        {"ASCII only", "Domain Name: EXAMPLE.JP\r", false},
        {"UTF-8 after a long ASCII run", "Registrant Name: \xE6\x97\xA5\xE6\x9C\xAC", true},
        {"Shift_JIS after a long ASCII run", "Registrant Name: \x93\xFA\x96\x7B", false},
        {"sequence cut at the end after eight ASCII bytes", "abcdefgh\xE6\x97", false},
        {"UTF-8 Japanese", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", true},
        {"UTF-8 Japanese with its CR", "[\xE7\x8A\xB6\xE6\x85\x8B]\r", true},
        {"UTF-8 Korean", "\xED\x95\x9C\xEA\xB5\xAD", true},
        {"two-byte UTF-8 that is code page 932 katakana as well", "caf\xC3\xA9", true},
        {"four-byte sequence", "\xF0\x9F\x98\x80", true},
        {"highest code point U+10FFFF", "\xF4\x8F\xBF\xBF", true},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "abc",
         true},
        {"Shift_JIS Japanese", "\x93\xFA\x96\x7B\x8C\xEA", false},
        {"Shift_JIS half-width katakana", "\xB1\xB2", false},
        {"ISO-8859-1", "Reykjav\xEDk", false},
        {"valid UTF-8 then one Shift_JIS character", "\xE6\x97\xA5 \x93\xFA", false},
        {"sequence cut at the line's end", "\xE6\x97", false},
        {"continuation byte without a lead",
         "\x80"
         "abc",
         false},
        {"overlong two-byte form of '/'", "\xC0\xAF", false},
        {"overlong three-byte form", "\xE0\x80\xAF", false},
        {"overlong four-byte form", "\xF0\x80\x80\xAF", false},
        {"surrogate U+D800", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lead byte F5", "\xF5\x80\x80\x80", false},
        {"lead byte FF", "\xFF", false},
        {"ASCII with 0x00 and control bytes", "a\0\x1B(B"s, false},
        {"UTF-8 with 0x00", "\0\xC3\xA9"s, true},
    };
    for (const DecisionRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ShowsAsUtf8(row.line), row.showsAsUtf8);
    }
}

} // namespace
} // namespace brenmar
