#include "text/JisDecode.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace brenmar {
namespace {

constexpr unsigned char Esc = 0x1B;
constexpr unsigned char Dollar = 0x24;
// Opening and closing escapes alike are taken as three bytes, whatever the last two hold.
constexpr std::size_t EscapeLength = 3;

// JIS X 0208 to Shift_JIS: two JIS rows share one lead byte, (hi - 0x21) / 2 + 0x81, moved up
// by 0x40 once past 0x9F to step over the single-byte katakana; an odd row takes the low half of
// the trail range (lo + 0x1F, or lo + 0x20 from 0x60 on so that 0x7F never occurs), an even row
// the high half (lo + 0x7E). Row bytes run to 0x7F, cell bytes to 0x7E; anything else gives 0 0.
// Written in byte lanes without branches so that the compiler can convert many pairs at once.
inline void ConvertPairs(const unsigned char* __restrict in, std::size_t pairs,
                         unsigned char* __restrict out) {
    for (std::size_t k = 0; k < pairs; ++k) {
        const std::uint8_t hi = in[2 * k];
        const std::uint8_t lo = in[2 * k + 1];
        const auto row = static_cast<std::uint8_t>(hi - 0x21u);
        const auto cell = static_cast<std::uint8_t>(lo - 0x21u);
        const bool valid = row <= 0x7Fu - 0x21u && cell <= 0x7Eu - 0x21u;
        auto lead = static_cast<std::uint8_t>((row >> 1) + 0x81u);
        lead = static_cast<std::uint8_t>(lead + (lead > 0x9Fu ? 0x40u : 0u));
        const auto oddRowTrail = static_cast<std::uint8_t>(lo + (lo >= 0x60u ? 0x20u : 0x1Fu));
        const auto evenRowTrail = static_cast<std::uint8_t>(lo + 0x7Eu);
        const std::uint8_t trail = (hi & 1u) != 0 ? oddRowTrail : evenRowTrail;
        out[2 * k] = valid ? lead : std::uint8_t{0};
        out[2 * k + 1] = valid ? trail : std::uint8_t{0};
    }
}

constexpr bool LittleEndian = std::endian::native == std::endian::little;

// The high bit of every byte among the 8 at p that is ESC, the bytes looked at in one word: a
// byte of w ^ ESC...ESC is zero exactly where ESC stands, and adding 0x7F to its low seven bits
// sets its high bit unless it is zero, with no carry into the next byte.
inline std::uint64_t EscBytesOf8(const unsigned char* p) {
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    const std::uint64_t x = w ^ 0x1B1B1B1B1B1B1B1Bull;
    return ~(((x & low7) + low7) | x | low7);
}

// The high bits of the bytes at even offsets, where pairs begin.
constexpr std::uint64_t EvenBytes = LittleEndian ? 0x0080008000800080ull : 0x8000800080008000ull;

// Offset in memory of the first byte whose high bit is set in marks, which is not 0.
inline std::size_t FirstMarkedByte(std::uint64_t marks) {
    return static_cast<std::size_t>(LittleEndian ? std::countr_zero(marks)
                                                 : std::countl_zero(marks)) /
           8;
}

// Copies the bytes from pos up to the first ESC $ to out and returns the position of that ESC,
// or n when there is none. Eight bytes are copied at a time; out never runs ahead of the input,
// so a whole word always fits, and what it writes past an ESC is overwritten by what follows.
std::size_t CopyUpToRunIntroducer(const unsigned char* s, std::size_t n, std::size_t pos,
                                  unsigned char*& out) {
    while (pos + 8 < n) {
        const std::uint64_t escs = EscBytesOf8(s + pos);
        std::memcpy(out, s + pos, 8);
        if (escs == 0) {
            pos += 8;
            out += 8;
            continue;
        }
        const std::size_t at = FirstMarkedByte(escs);
        pos += at;
        out += at;
        if (s[pos + 1] == Dollar) {
            return pos;
        }
        ++pos;
        ++out;
    }
    for (; pos < n; ++pos) {
        if (s[pos] == Esc && pos + 1 < n && s[pos + 1] == Dollar) {
            return pos;
        }
        *out++ = s[pos];
    }
    return n;
}

constexpr std::size_t BlockPairs = 16;
constexpr std::size_t BlockBytes = 2 * BlockPairs;

// Offset of the first ESC at a pair boundary in a block, or BlockBytes.
inline std::size_t FirstEscAtPairStart(const unsigned char* block) {
    for (std::size_t word = 0; word < BlockBytes; word += 8) {
        const std::uint64_t escs = EscBytesOf8(block + word) & EvenBytes;
        if (escs != 0) {
            return word + FirstMarkedByte(escs);
        }
    }
    return BlockBytes;
}

// The last bytes of a text, fewer than a block, converted in a copy padded with ESC, so that
// the run ends where the text does at the latest; a last single byte is no pair. Returns the
// bytes of the run.
std::size_t ConvertLastBlock(const unsigned char* in, std::size_t left, unsigned char* out) {
    unsigned char block[BlockBytes];
    std::memset(block, Esc, BlockBytes);
    std::memcpy(block, in, left);
    unsigned char converted[BlockBytes];
    ConvertPairs(block, BlockPairs, converted);
    const std::size_t runBytes = std::min(FirstEscAtPairStart(block), left & ~std::size_t{1});
    std::memcpy(out, converted, runBytes);
    return runBytes;
}

// Converts the run that begins at s[i] into out and returns where the run ends: at the first
// ESC on a pair boundary, or after the last whole pair. Blocks are converted whole, also the
// one that holds the run's end: whatever is written past the run is overwritten by what
// follows or cut off at the end, and out never runs ahead of the input, so the block fits.
std::size_t ConvertRun(const unsigned char* s, std::size_t n, std::size_t i, unsigned char* out) {
    for (;;) {
        if (n - i < BlockBytes) {
            return i + ConvertLastBlock(s + i, n - i, out);
        }
        ConvertPairs(s + i, BlockPairs, out);
        const std::size_t at = FirstEscAtPairStart(s + i);
        if (at < BlockBytes) {
            return i + at;
        }
        i += BlockBytes;
        out += BlockBytes;
    }
}

} // namespace

std::uint16_t JisToSjis(std::uint32_t code) {
    const unsigned char pair[2] = {static_cast<unsigned char>(code >> 8),
                                   static_cast<unsigned char>(code)};
    unsigned char sjis[2];
    ConvertPairs(pair, 1, sjis);
    return static_cast<std::uint16_t>(sjis[0] << 8 | sjis[1]);
}

Text DecodeJisText(TextView text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    // Escapes are dropped and every pair stays two bytes, so the result is never longer.
    Text result(n, '\0');
    auto* const begin = reinterpret_cast<unsigned char*>(result.data());
    unsigned char* out = begin;
    std::size_t pos = 0;
    while (pos < n) {
        const std::size_t p = CopyUpToRunIntroducer(s, n, pos, out);
        // Pairs are taken strictly two bytes at a time; an ESC ends the run only where a pair
        // would begin, and a last single byte is dropped.
        const std::size_t i = p + EscapeLength;
        if (i >= n) {
            break;
        }
        const std::size_t end = ConvertRun(s, n, i, out);
        const std::size_t pairs = (end - i) / 2;
        out += 2 * pairs;
        pos = i + 2 * pairs + EscapeLength;
    }
    result.resize(static_cast<std::size_t>(out - begin));
    return result;
}

} // namespace brenmar
