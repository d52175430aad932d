#include "text/Cp932Codec.h"

#include "text/Cp932Text.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace brenmar {
namespace {

constexpr char16_t NoCharacter = 0xFFFF; // a noncharacter, never the result of decoding
constexpr std::uint16_t NoCode = 0xFFFF; // FF is no lead byte, so this is never a code
constexpr char16_t ReplacementCharacter = 0xFFFD;

// The code page's mapping as the C library's converter has it, asked once per code and per
// character when the tables are first needed.
class Cp932Tables {
  public:
    static const Cp932Tables& Instance() {
        static const std::unique_ptr<const Cp932Tables> tables(new Cp932Tables);
        return *tables;
    }

    // Indexed by the code: 0x00-0xFF single bytes, lead << 8 | trail for pairs.
    std::array<char16_t, 0x10000> characterOf{};
    std::array<bool, 0x10000> roundTrips{};
    // Indexed by the UTF-16 unit; surrogates have no code.
    std::array<std::uint16_t, 0x10000> codeOf{};
    // Indexed by a byte: whether it begins, or may complete, a pair.
    std::array<bool, 0x100> isLead{};
    std::array<bool, 0x100> isTrail{};
    // Whether every byte below 0x80 is its own character, coming back as itself, so that runs of
    // them may be copied without looking each up.
    bool asciiIsItself = false;

    // The code of the character at bytes[at] and how many bytes it takes.
    std::size_t codeAt(const unsigned char* bytes, std::size_t size, std::size_t at,
                       std::size_t& length) const {
        const unsigned char byte = bytes[at];
        if (isLead[byte] && at + 1 < size && isTrail[bytes[at + 1]]) {
            length = 2;
            return std::size_t{byte} << 8 | bytes[at + 1];
        }
        length = 1;
        return byte;
    }

  private:
    Cp932Tables() {
        characterOf.fill(NoCharacter);
        codeOf.fill(NoCode);
        iconv_t decoder = iconv_open("UTF-16LE", "CP932");
        iconv_t encoder = iconv_open("CP932", "UTF-16LE");
        if (decoder == reinterpret_cast<iconv_t>(-1) || encoder == reinterpret_cast<iconv_t>(-1)) {
            // Without the converter only ASCII reads as text; stored bytes stay exact anyway.
            for (char16_t byte = 0; byte < 0x80; ++byte) {
                characterOf[byte] = byte;
                codeOf[byte] = byte;
            }
        } else {
            fillCharacters(decoder);
            fillCodes(encoder);
        }
        if (decoder != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(decoder);
        }
        if (encoder != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(encoder);
        }
        for (std::size_t code = 0; code < characterOf.size(); ++code) {
            const char16_t character = characterOf[code];
            roundTrips[code] = character != NoCharacter && codeOf[character] == code;
        }
        asciiIsItself = true;
        for (unsigned byte = 0; byte < 0x100; ++byte) {
            isLead[byte] = IsCp932LeadByte(static_cast<unsigned char>(byte));
            isTrail[byte] = IsCp932TrailByte(static_cast<unsigned char>(byte));
            if (byte < 0x80) {
                asciiIsItself = asciiIsItself && characterOf[byte] == byte && roundTrips[byte];
            }
        }
    }

    void fillCharacters(iconv_t decoder) {
        for (unsigned byte = 0; byte < 0x100; ++byte) {
            const char bytes[] = {static_cast<char>(byte)};
            characterOf[byte] = Decode(decoder, bytes, 1);
        }
        for (unsigned lead = 0x81; lead < 0x100; ++lead) {
            if (!IsCp932LeadByte(static_cast<unsigned char>(lead))) {
                continue;
            }
            for (unsigned trail = 0x40; trail < 0x100; ++trail) {
                if (IsCp932TrailByte(static_cast<unsigned char>(trail))) {
                    const char bytes[] = {static_cast<char>(lead), static_cast<char>(trail)};
                    characterOf[lead << 8 | trail] = Decode(decoder, bytes, 2);
                }
            }
        }
    }

    void fillCodes(iconv_t encoder) {
        for (unsigned unit = 0; unit < 0x10000; ++unit) {
            if (unit < 0xD800 || unit > 0xDFFF) {
                codeOf[unit] = Encode(encoder, static_cast<char16_t>(unit));
            }
        }
    }

    static char16_t Decode(iconv_t decoder, const char* bytes, std::size_t length) {
        char16_t out[2] = {};
        char* in = const_cast<char*>(bytes);
        char* outPos = reinterpret_cast<char*>(out);
        std::size_t inLeft = length;
        std::size_t outLeft = sizeof out;
        iconv(decoder, nullptr, nullptr, nullptr, nullptr);
        const std::size_t result = iconv(decoder, &in, &inLeft, &outPos, &outLeft);
        const bool oneUnit = outLeft == sizeof out - sizeof out[0];
        if (result == static_cast<std::size_t>(-1) || inLeft != 0 || !oneUnit) {
            return NoCharacter;
        }
        const auto* le = reinterpret_cast<const unsigned char*>(out);
        return static_cast<char16_t>(le[0] | le[1] << 8);
    }

    static std::uint16_t Encode(iconv_t encoder, char16_t unit) {
        const unsigned char le[2] = {static_cast<unsigned char>(unit & 0xFF),
                                     static_cast<unsigned char>(unit >> 8)};
        unsigned char out[4] = {};
        char* in = reinterpret_cast<char*>(const_cast<unsigned char*>(le));
        char* outPos = reinterpret_cast<char*>(out);
        std::size_t inLeft = sizeof le;
        std::size_t outLeft = sizeof out;
        iconv(encoder, nullptr, nullptr, nullptr, nullptr);
        const std::size_t result = iconv(encoder, &in, &inLeft, &outPos, &outLeft);
        const std::size_t written = sizeof out - outLeft;
        if (result == static_cast<std::size_t>(-1) || inLeft != 0) {
            return NoCode;
        }
        if (written == 1) {
            return out[0];
        }
        if (written == 2) {
            return static_cast<std::uint16_t>(out[0] << 8 | out[1]);
        }
        return NoCode;
    }
};

void AppendCode(std::uint16_t code, Text& bytes) {
    if (code > 0xFF) {
        bytes.push_back(static_cast<char>(code >> 8));
        bytes.push_back(static_cast<char>(code & 0xFF));
    } else {
        bytes.push_back(static_cast<char>(code));
    }
}

// How many bytes from `at` on are below 0x80, eight at a step.
std::size_t AsciiRun(const unsigned char* bytes, std::size_t size, std::size_t at) {
    const std::size_t start = at;
    while (at + 8 <= size) {
        std::uint64_t word;
        std::memcpy(&word, bytes + at, sizeof word);
        if ((word & 0x8080808080808080ULL) != 0) {
            break;
        }
        at += 8;
    }
    while (at < size && bytes[at] < 0x80) {
        ++at;
    }
    return at - start;
}

char* AppendUtf8(char16_t unit, char* out) {
    // Every character of the code page lies in the basic plane.
    if (unit < 0x80) {
        *out++ = static_cast<char>(unit);
    } else if (unit < 0x800) {
        *out++ = static_cast<char>(0xC0 | unit >> 6);
        *out++ = static_cast<char>(0x80 | (unit & 0x3F));
    } else {
        *out++ = static_cast<char>(0xE0 | unit >> 12);
        *out++ = static_cast<char>(0x80 | (unit >> 6 & 0x3F));
        *out++ = static_cast<char>(0x80 | (unit & 0x3F));
    }
    return out;
}

bool IsSurrogate(char32_t character) {
    return character >= 0xD800 && character <= 0xDFFF;
}

} // namespace

std::size_t Cp932CharacterLength(TextView bytes, std::size_t at) {
    return IsCp932LeadByte(static_cast<unsigned char>(bytes[at])) && at + 1 < bytes.size() &&
                   IsCp932TrailByte(static_cast<unsigned char>(bytes[at + 1]))
               ? 2
               : 1;
}

std::size_t DecodeCp932(TextView bytes, char16_t* out, bool& roundTrips) {
    const Cp932Tables& tables = Cp932Tables::Instance();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    char16_t* const begin = out;
    for (std::size_t at = 0; at < size;) {
        if (tables.asciiIsItself) {
            const std::size_t run = AsciiRun(data, size, at);
            out = std::copy(data + at, data + at + run, out);
            at += run;
            if (at == size) {
                break;
            }
        }
        std::size_t length = 1;
        const std::size_t code = tables.codeAt(data, size, at, length);
        const char16_t character = tables.characterOf[code];
        *out++ = character == NoCharacter ? ReplacementCharacter : character;
        roundTrips = roundTrips && tables.roundTrips[code];
        at += length;
    }
    return static_cast<std::size_t>(out - begin);
}

char* DecodeCp932AsUtf8(TextView bytes, char* out) {
    const Cp932Tables& tables = Cp932Tables::Instance();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    for (std::size_t at = 0; at < size;) {
        if (tables.asciiIsItself) {
            const std::size_t run = AsciiRun(data, size, at);
            std::memcpy(out, data + at, run);
            out += run;
            at += run;
            if (at == size) {
                break;
            }
        }
        std::size_t length = 1;
        const char16_t character = tables.characterOf[tables.codeAt(data, size, at, length)];
        out = AppendUtf8(character == NoCharacter ? ReplacementCharacter : character, out);
        at += length;
    }
    return out;
}

Text EncodeCp932(std::u16string_view text) {
    const Cp932Tables& tables = Cp932Tables::Instance();
    Text bytes;
    bytes.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at];
        if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 &&
            text[at + 1] <= 0xDFFF) {
            ++at; // one character outside the code page, one "?"
        }
        const std::uint16_t code = tables.codeOf[unit];
        if (code == NoCode) {
            bytes.push_back('?');
        } else {
            AppendCode(code, bytes);
        }
    }
    return bytes;
}

std::optional<Text> Cp932Of(std::u32string_view characters) {
    Text bytes;
    for (const char32_t character : characters) {
        if (character < 0x80) {
            bytes.push_back(static_cast<char>(character));
            continue;
        }
        // The code page has no character outside the basic plane.
        if (character > 0xFFFF || IsSurrogate(character)) {
            return std::nullopt;
        }
        const std::uint16_t code = Cp932Tables::Instance().codeOf[character];
        if (code == NoCode) {
            return std::nullopt;
        }
        AppendCode(code, bytes);
    }
    return bytes;
}

} // namespace brenmar
