#include "find/UnicodeText.h"

namespace brenmar {
namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

// A pair D800+h, DC00+l stands for 0x10000 + (h << 10 | l).
std::u32string CodePointsOf(std::u16string_view text) {
    std::u32string characters;
    characters.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char32_t unit = text[at];
        if (IsHighSurrogate(unit) && at + 1 < text.size() && IsLowSurrogate(text[at + 1])) {
            characters.push_back(0x10000 + ((unit - 0xD800) << 10 | (text[at + 1] - 0xDC00)));
            ++at;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            characters.push_back(ReplacementCharacter);
        } else {
            characters.push_back(unit);
        }
    }
    return characters;
}

// Up to U+007F one byte 0xxxxxxx; up to U+07FF 110xxxxx 10xxxxxx; up to U+FFFF 1110xxxx and two
// 10xxxxxx; above, 11110xxx and three 10xxxxxx: the code point's bits from the highest down.
Text Utf8Of(std::u32string_view characters) {
    Text bytes;
    bytes.reserve(characters.size() * 3);
    const auto put = [&bytes](char32_t value) { bytes.push_back(static_cast<char>(value)); };
    for (char32_t c : characters) {
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            c = ReplacementCharacter;
        }
        if (c < 0x80) {
            put(c);
        } else if (c < 0x800) {
            put(0xC0 | c >> 6);
            put(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            put(0xE0 | c >> 12);
            put(0x80 | (c >> 6 & 0x3F));
            put(0x80 | (c & 0x3F));
        } else {
            put(0xF0 | c >> 18);
            put(0x80 | (c >> 12 & 0x3F));
            put(0x80 | (c >> 6 & 0x3F));
            put(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

} // namespace brenmar
