#include "rdap/ShownText.h"

#include <cstdint>
#include <cstdio>

namespace brenmar {
namespace {

// Characters that act on the text around them rather than show: C0 and C1 controls, bidi
// controls, zero-width and other format characters, tags, noncharacters.
bool Hidden(std::uint32_t cp) {
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
        return true;
    }
    if (cp < 0xAD) {
        return false;
    }
    return cp == 0xAD || (cp >= 0x600 && cp <= 0x605) || cp == 0x61C || cp == 0x6DD ||
           cp == 0x70F || cp == 0x890 || cp == 0x891 || cp == 0x8E2 || cp == 0x180E ||
           (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) ||
           (cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF || (cp >= 0xFFF9 && cp <= 0xFFFB) ||
           cp == 0xFFFE || cp == 0xFFFF || cp == 0x110BD || cp == 0x110CD ||
           (cp >= 0x13430 && cp <= 0x1343F) || (cp >= 0x1BCA0 && cp <= 0x1BCA3) ||
           (cp >= 0x1D173 && cp <= 0x1D17A) || (cp >= 0xE0000 && cp <= 0xE007F);
}

// The code point of the UTF-8 sequence at text[i] and its length; a byte that begins no valid
// sequence is that byte as Latin-1, length 1.
std::uint32_t Decode(std::string_view text, std::size_t i, std::size_t& length) {
    const auto byte = [&](std::size_t k) {
        return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
    };
    const unsigned c = byte(0);
    const auto cont = [&](std::size_t k, unsigned low = 0x80, unsigned high = 0xBF) {
        return byte(k) >= low && byte(k) <= high;
    };
    length = 1;
    if (c >= 0xC2 && c <= 0xDF && cont(1)) {
        length = 2;
        return ((c & 0x1F) << 6) | (byte(1) & 0x3F);
    }
    if (c >= 0xE0 && c <= 0xEF && cont(1, c == 0xE0 ? 0xA0 : 0x80, c == 0xED ? 0x9F : 0xBF) &&
        cont(2)) {
        length = 3;
        return ((c & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    }
    if (c >= 0xF0 && c <= 0xF4 && cont(1, c == 0xF0 ? 0x90 : 0x80, c == 0xF4 ? 0x8F : 0xBF) &&
        cont(2) && cont(3)) {
        length = 4;
        return ((c & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) |
               (byte(3) & 0x3F);
    }
    return c;
}

void AppendLatin1(std::string& out, unsigned c) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
}

} // namespace

void AppendShown(std::string& out, std::string_view text) {
    std::size_t run = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            ++i;
            continue;
        }
        if (c == '\t') {
            ++i;
            continue;
        }
        std::size_t length = 1;
        const std::uint32_t cp = c < 0x80 ? c : Decode(text, i, length);
        const bool latin1 = c >= 0x80 && length == 1;
        if (!latin1 && !Hidden(cp)) {
            i += length;
            continue;
        }
        out.append(text.substr(run, i - run));
        if (cp == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            length = 2;
        }
        if (cp == '\n' || cp == '\r') {
            out += "\xE2\x8F\x8E"; // ⏎
        } else if (Hidden(cp)) {
            char mark[16];
            std::snprintf(mark, sizeof mark, "<U+%04X>", static_cast<unsigned>(cp));
            out += mark;
        } else {
            AppendLatin1(out, cp);
        }
        i += length;
        run = i;
    }
    out.append(text.substr(run));
}

std::string Shown(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendShown(out, text);
    return out;
}

} // namespace brenmar
