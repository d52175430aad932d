/*
 * Builds a bitmap file in memory as a byte string. A test starts from one of the factories,
 * changes fields and calls bytes(), which writes file header, info header, masks, palette and
 * pixels in that order. Header fields go out as they are set, without a check that they agree,
 * while the file size and pixel offset are computed from what was really written. If no pixels are
 * given, the test picture is encoded to suit the size, bit count and compression.
 */
#pragma once

// Windows bitmap files written field by field, so that a test can break any one field.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace brenmar::test {

struct BitmapFile {
    std::uint32_t headerSize = 40; // 12: the core header
    std::int32_t width = 0;
    std::int32_t height = 0; // negative: rows top-down
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    // Not tied to palette: changing one leaves the other as it was, so a file can claim more
    // colours than it holds.
    std::uint32_t colorsUsed = 0;
    std::vector<std::uint32_t> palette; // 0xRRGGBB
    std::vector<std::uint32_t> masks;   // written after the header when set
    std::string pixels;                 // when empty, made from the test picture

    // The test picture: top row red, green, blue; bottom row white, black, yellow; repeated.
    static std::uint32_t TestColor(int x, int y) {
        static const std::uint32_t grid[2][3] = {{0xFF0000, 0x00FF00, 0x0000FF},
                                                 {0xFFFFFF, 0x000000, 0xFFFF00}};
        return grid[y % 2][x % 3];
    }
    static std::vector<std::uint32_t> TestColors() {
        // Listed row by row, so as a palette the colour at x, y has index y % 2 * 3 + x % 3;
        // yellow is 5. Six entries need at least 4 bits per pixel.
        return {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0xFFFF00};
    }

    static BitmapFile Rgb24(int w, int h) {
        BitmapFile f;
        f.width = w;
        f.height = h;
        return f;
    }
    static BitmapFile Direct(int bits, int w, int h, bool bitFields) {
        BitmapFile f = Rgb24(w, h);
        f.bitCount = static_cast<std::uint16_t>(bits);
        if (bitFields) {
            f.compression = 3;
            // These masks differ from the layouts used without bit fields (5-5-5, and red in bits
            // 16 to 23), so a reader that ignores them shows wrong colours.
            f.masks = bits == 16 ? std::vector<std::uint32_t>{0xF800, 0x07E0, 0x001F}
                                 : std::vector<std::uint32_t>{0xFF000000, 0xFF0000, 0xFF00};
        }
        return f;
    }
    static BitmapFile Indexed(int bits, int w, int h, std::vector<std::uint32_t> colors) {
        BitmapFile f = Rgb24(w, h);
        f.bitCount = static_cast<std::uint16_t>(bits);
        f.colorsUsed = static_cast<std::uint32_t>(colors.size());
        f.palette = std::move(colors);
        return f;
    }

    std::string bytes() const {
        std::string header;
        if (headerSize == 12) {
            // The core header has 16-bit dimensions and no compression or colour count. Its 32-bit
            // size field is written here as two halves, 12 and 0.
            put16(header, 12);
            put16(header, 0);
            put16(header, static_cast<std::uint32_t>(width));
            put16(header, static_cast<std::uint32_t>(height));
            put16(header, planes);
            put16(header, bitCount);
        } else {
            put32(header, headerSize);
            put32(header, static_cast<std::uint32_t>(width));
            put32(header, static_cast<std::uint32_t>(height));
            put16(header, planes);
            put16(header, bitCount);
            put32(header, compression);
            put32(header, 0);
            put32(header, 2835);
            put32(header, 2835);
            put32(header, colorsUsed);
            put32(header, 0);
            // Pads longer headers with zeros: a headerSize of 108 adds 68 bytes to the 40 above. A
            // size below 40 still leaves all 40 bytes in place.
            header.resize(std::max<std::size_t>(header.size(), headerSize), '\0');
        }
        for (std::uint32_t mask : masks) {
            put32(header, mask);
        }
        std::vector<std::uint32_t> table = palette;
        // With no colour count in the core header, a reader expects the full table: at 4 bits that
        // is 16 entries, so six colours are followed by ten black ones.
        if (headerSize == 12 && bitCount <= 8) {
            table.resize(std::size_t{1} << bitCount, 0);
        }
        // Entries are stored blue, green, red, with a fourth zero byte except after a core header.
        for (std::uint32_t color : table) {
            header += static_cast<char>(color & 0xFF);
            header += static_cast<char>((color >> 8) & 0xFF);
            header += static_cast<char>((color >> 16) & 0xFF);
            if (headerSize != 12) {
                header += '\0';
            }
        }
        const std::string data = pixels.empty() ? testPixels() : pixels;
        std::string file = "BM";
        // 14 is the file header itself, and header already includes masks and palette. Rgb24(3, 2)
        // has 24 bytes of pixels, giving a size of 78 and an offset of 54.
        put32(file, static_cast<std::uint32_t>(14 + header.size() + data.size()));
        put32(file, 0);
        put32(file, static_cast<std::uint32_t>(14 + header.size()));
        return file + header + data;
    }

  private:
    // Low byte first, dropping bits above 16; a height of -2 becomes FE FF.
    static void put16(std::string& s, std::uint32_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>((v >> 8) & 0xFF);
    }
    static void put32(std::string& s, std::uint32_t v) {
        put16(s, v & 0xFFFF);
        put16(s, v >> 16);
    }

    // A colour missing from the palette falls back to index 0, so a shortened palette still yields
    // pixels.
    std::uint32_t paletteIndex(std::uint32_t color) const {
        const auto found = std::find(palette.begin(), palette.end(), color);
        return found == palette.end() ? 0 : static_cast<std::uint32_t>(found - palette.begin());
    }

    // Yellow, 0xFFFF00, becomes 0xFFE0 as 5-6-5 and 0x7FE0 as 5-5-5. At 32 bits with bit fields it
    // shifts to 0xFFFF0000, matching the masks set in Direct.
    std::uint32_t packed(std::uint32_t color) const {
        const std::uint32_t r = color >> 16, g = (color >> 8) & 0xFF, b = color & 0xFF;
        if (bitCount == 16) {
            return compression == 3 ? ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)
                                    : ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
        }
        return compression == 3 ? (color << 8) : color;
    }

    std::string testPixels() const {
        const int rows = height < 0 ? -height : height;
        // Extreme dimensions still reach the header but not the pixel data: a width outside 1 to
        // 4095 is drawn as 1, and 4096 or more rows produce none.
        const int w = width > 0 && width < 4096 ? width : 1;
        // Rows are padded to a multiple of 4 bytes: two 24-bit pixels take 6 bytes and a stride of
        // 8.
        const std::size_t stride = (static_cast<std::size_t>(w) * bitCount + 31) / 32 * 4;
        std::string data;
        for (int r = 0; r < rows && rows < 4096; ++r) {
            // A positive height stores the bottom row first: with two rows, r = 0 takes y = 1.
            const int y = height < 0 ? r : rows - 1 - r;
            std::string line(stride, '\0');
            for (int x = 0; x < w; ++x) {
                const std::uint32_t color = TestColor(x, y);
                if (bitCount <= 8) {
                    const std::size_t bit = static_cast<std::size_t>(x) * bitCount;
                    // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and
                    // x = 1 by 0. This needs a bit count that divides 8 and an index that fits in
                    // it.
                    const unsigned shift = static_cast<unsigned>(8 - bitCount - bit % 8);
                    line[bit / 8] = static_cast<char>(static_cast<unsigned char>(line[bit / 8]) |
                                                      (paletteIndex(color) << shift));
                } else if (bitCount == 24) {
                    line[static_cast<std::size_t>(x) * 3] = static_cast<char>(color & 0xFF);
                    line[static_cast<std::size_t>(x) * 3 + 1] =
                        static_cast<char>((color >> 8) & 0xFF);
                    line[static_cast<std::size_t>(x) * 3 + 2] = static_cast<char>(color >> 16);
                } else {
                    const std::uint32_t value = packed(color);
                    const std::size_t size = bitCount / 8u;
                    for (std::size_t i = 0; i < size; ++i) {
                        line[static_cast<std::size_t>(x) * size + i] =
                            static_cast<char>((value >> (8 * i)) & 0xFF);
                    }
                }
            }
            data += line;
        }
        return data;
    }
};

} // namespace brenmar::test
