#include "platform/BitmapLoader.h"

#include "platform/Exceptions.h"
#include "text/WholeFile.h"

#include <array>
#include <bit>
#include <cstdint>
#include <new>
#include <string_view>
#include <utility>

namespace brenmar {
namespace {

constexpr std::uint64_t FileHeaderSize = 14;
constexpr std::uint32_t CoreHeaderSize = 12;
// A logo needs nothing near this; it keeps a small run-length coded file from asking for a
// picture of gigabytes.
constexpr std::uint64_t MaxPixels = std::uint64_t{1} << 24;

enum Compression : std::uint32_t { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };

// Little-endian reads inside the file's bytes. Reading past the end is the stream's read error.
class Bytes {
  public:
    explicit Bytes(std::string_view data) : data_(data) {}
    std::uint64_t size() const { return data_.size(); }

    void require(std::uint64_t offset, std::uint64_t count) const {
        if (offset > data_.size() || count > data_.size() - offset) {
            throw EReadError();
        }
    }
    std::uint8_t u8(std::uint64_t offset) const {
        require(offset, 1);
        return static_cast<std::uint8_t>(data_[offset]);
    }
    std::uint16_t u16(std::uint64_t offset) const {
        return static_cast<std::uint16_t>(u8(offset) | (u8(offset + 1) << 8));
    }
    std::uint32_t u32(std::uint64_t offset) const {
        return static_cast<std::uint32_t>(u16(offset)) |
               (static_cast<std::uint32_t>(u16(offset + 2)) << 16);
    }
    std::int32_t i32(std::uint64_t offset) const { return static_cast<std::int32_t>(u32(offset)); }

  private:
    std::string_view data_;
};

struct Header {
    std::uint32_t size = 0;
    std::int64_t width = 0;
    std::int64_t height = 0; // negative: rows stored top-down
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = Rgb;
    std::uint32_t imageSize = 0;
    std::uint32_t colorsUsed = 0;
    std::array<std::uint32_t, 3> masks{}; // red, green, blue
};

// One channel of a bit-field pixel, scaled to 0..255.
class Channel {
  public:
    explicit Channel(std::uint32_t mask) : mask_(mask) {
        if (mask == 0) {
            return;
        }
        shift_ = std::countr_zero(mask);
        const std::uint32_t bits = mask >> shift_;
        if ((bits & (bits + 1)) != 0) {
            throw EInvalidGraphic(); // not one run of ones
        }
        max_ = bits;
    }
    std::uint32_t operator()(std::uint32_t pixel) const {
        if (max_ == 0) {
            return 0;
        }
        const std::uint64_t value = (pixel & mask_) >> shift_;
        return static_cast<std::uint32_t>((value * 255 + max_ / 2) / max_);
    }

  private:
    std::uint32_t mask_ = 0;
    int shift_ = 0;
    std::uint32_t max_ = 0;
};

Header ReadHeader(const Bytes& file) {
    Header h;
    h.size = file.u32(FileHeaderSize);
    const std::uint64_t at = FileHeaderSize;
    if (h.size == CoreHeaderSize) {
        file.require(at, h.size);
        h.width = file.u16(at + 4);
        h.height = file.u16(at + 6);
        h.planes = file.u16(at + 8);
        h.bitCount = file.u16(at + 10);
        if (h.bitCount == 16 || h.bitCount == 32) {
            throw EInvalidGraphic();
        }
        return h;
    }
    switch (h.size) {
    case 40:  // BITMAPINFOHEADER
    case 52:  // with the colour masks
    case 56:  // with the alpha mask as well
    case 108: // BITMAPV4HEADER
    case 124: // BITMAPV5HEADER
        break;
    default:
        throw EInvalidGraphic();
    }
    file.require(at, h.size);
    h.width = file.i32(at + 4);
    h.height = file.i32(at + 8);
    h.planes = file.u16(at + 12);
    h.bitCount = file.u16(at + 14);
    h.compression = file.u32(at + 16);
    h.imageSize = file.u32(at + 20);
    h.colorsUsed = file.u32(at + 32);
    if (h.compression == BitFields) {
        // A plain info header is followed by the three masks; the longer ones hold them.
        const std::uint64_t masksAt = at + 40;
        if (h.size == 40) {
            file.require(masksAt, 12);
        }
        for (std::size_t i = 0; i < 3; ++i) {
            h.masks[i] = file.u32(masksAt + 4 * i);
        }
    } else if (h.bitCount == 16) {
        h.masks = {0x7C00, 0x03E0, 0x001F};
    } else {
        h.masks = {0xFF0000, 0xFF00, 0xFF};
    }
    return h;
}

void Validate(const Header& h) {
    if (h.planes != 1 || h.width <= 0 || h.height == 0) {
        throw EInvalidGraphic();
    }
    switch (h.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        throw EInvalidGraphic();
    }
    const bool compressionFits =
        h.compression == Rgb || (h.compression == Rle8 && h.bitCount == 8) ||
        (h.compression == Rle4 && h.bitCount == 4) ||
        (h.compression == BitFields && (h.bitCount == 16 || h.bitCount == 32));
    if (!compressionFits || (h.height < 0 && (h.compression == Rle8 || h.compression == Rle4))) {
        throw EInvalidGraphic();
    }
    const auto rows = static_cast<std::uint64_t>(h.height < 0 ? -h.height : h.height);
    if (static_cast<std::uint64_t>(h.width) > MaxPixels / rows) {
        throw EInvalidGraphic();
    }
}

// The colour table of a picture of up to 8 bits per pixel; indices past it draw black.
struct Palette {
    std::array<QRgb, 256> colors{};
};

class Decoder {
  public:
    Decoder(const Bytes& file, const Header& header)
        : file_(file), h_(header), rows_(h_.height < 0 ? -h_.height : h_.height) {}

    QImage decode() {
        const std::uint64_t masksAfterHeader =
            (h_.compression == BitFields && h_.size == 40) ? 12 : 0;
        const std::uint64_t tableAt = FileHeaderSize + h_.size + masksAfterHeader;
        const std::uint64_t tableEnd = readColorTable(tableAt);
        const std::uint32_t offBits = file_.u32(10);
        const std::uint64_t dataAt = offBits >= tableEnd ? offBits : tableEnd;
        if (dataAt > file_.size()) {
            throw EReadError();
        }
        const bool runLength = h_.compression == Rle8 || h_.compression == Rle4;
        if (!runLength) {
            // The rows must all be there before a picture of their size is made.
            file_.require(dataAt, stride() * static_cast<std::uint64_t>(rows_));
        }
        makeImage();
        if (runLength) {
            std::uint64_t dataEnd = file_.size();
            if (h_.imageSize != 0 && h_.imageSize < dataEnd - dataAt) {
                dataEnd = dataAt + h_.imageSize;
            }
            decodeRunLength(dataAt, dataEnd);
        } else {
            decodeRows(dataAt);
        }
        return std::move(image_);
    }

  private:
    std::uint64_t stride() const {
        return (static_cast<std::uint64_t>(h_.width) * h_.bitCount + 31) / 32 * 4;
    }

    void makeImage() {
        image_ = QImage(static_cast<int>(h_.width), static_cast<int>(rows_), QImage::Format_RGB32);
        if (image_.isNull()) {
            throw std::bad_alloc(); // the rows below would be written through a null pointer
        }
        image_.fill(Qt::black);
    }

    std::uint64_t readColorTable(std::uint64_t at) {
        const bool core = h_.size == CoreHeaderSize;
        const std::uint64_t entrySize = core ? 3 : 4;
        std::uint64_t count = core ? 0 : h_.colorsUsed;
        if (h_.bitCount <= 8) {
            const std::uint64_t full = std::uint64_t{1} << h_.bitCount;
            if (count == 0) {
                count = full;
            }
            if (count > 256) {
                throw EInvalidGraphic();
            }
        }
        // Deeper pictures may carry a table for display on palette devices; it is skipped.
        file_.require(at, count * entrySize);
        if (h_.bitCount <= 8) {
            for (std::uint64_t i = 0; i < count; ++i) {
                const std::uint64_t e = at + i * entrySize;
                palette_.colors[i] = qRgb(file_.u8(e + 2), file_.u8(e + 1), file_.u8(e));
            }
        }
        return at + count * entrySize;
    }

    // Row y of the picture as stored: bottom-up unless the height is negative.
    QRgb* row(std::int64_t storedRow) {
        const std::int64_t y = h_.height < 0 ? storedRow : rows_ - 1 - storedRow;
        return reinterpret_cast<QRgb*>(image_.scanLine(static_cast<int>(y)));
    }

    void decodeRows(std::uint64_t at) {
        const auto width = static_cast<std::uint64_t>(h_.width);
        const Channel red(h_.masks[0]), green(h_.masks[1]), blue(h_.masks[2]);
        for (std::int64_t r = 0; r < rows_; ++r) {
            QRgb* out = row(r);
            const std::uint64_t line = at + static_cast<std::uint64_t>(r) * stride();
            for (std::uint64_t x = 0; x < width; ++x) {
                switch (h_.bitCount) {
                case 1:
                case 4:
                case 8: {
                    const std::uint64_t bit = x * h_.bitCount;
                    const unsigned byte = file_.u8(line + bit / 8);
                    const unsigned shift = static_cast<unsigned>(8 - h_.bitCount - bit % 8);
                    const unsigned index = (byte >> shift) & ((1u << h_.bitCount) - 1);
                    out[x] = palette_.colors[index];
                    break;
                }
                case 16:
                case 32: {
                    const std::uint32_t pixel =
                        h_.bitCount == 16 ? file_.u16(line + x * 2) : file_.u32(line + x * 4);
                    out[x] = qRgb(static_cast<int>(red(pixel)), static_cast<int>(green(pixel)),
                                  static_cast<int>(blue(pixel)));
                    break;
                }
                default: { // 24
                    const std::uint64_t p = line + x * 3;
                    out[x] = qRgb(file_.u8(p + 2), file_.u8(p + 1), file_.u8(p));
                    break;
                }
                }
            }
        }
    }

    void put(std::int64_t x, std::int64_t y, unsigned index) {
        if (x < h_.width && y < rows_) {
            row(y)[x] = palette_.colors[index];
        }
    }

    // Run-length coded rows; a stream that stops early leaves the rest of the picture black.
    void decodeRunLength(std::uint64_t at, std::uint64_t end) {
        const bool four = h_.compression == Rle4;
        std::int64_t x = 0;
        std::int64_t y = 0;
        while (at + 2 <= end && y < rows_) {
            const unsigned count = file_.u8(at);
            const unsigned value = file_.u8(at + 1);
            at += 2;
            if (count > 0) {
                for (unsigned i = 0; i < count; ++i, ++x) {
                    put(x, y, four ? ((i % 2 == 0) ? value >> 4 : value & 0x0F) : value);
                }
                continue;
            }
            if (value == 0) { // end of line
                x = 0;
                ++y;
            } else if (value == 1) { // end of picture
                return;
            } else if (value == 2) { // move right and up
                if (at + 2 > end) {
                    return;
                }
                x += file_.u8(at);
                y += file_.u8(at + 1);
                at += 2;
            } else { // `value` pixels given one by one, padded to a whole word
                const std::uint64_t bytes = four ? (value + 1) / 2 : value;
                if (at + bytes > end) {
                    return;
                }
                for (unsigned i = 0; i < value; ++i, ++x) {
                    const unsigned byte = file_.u8(at + (four ? i / 2 : i));
                    put(x, y, four ? ((i % 2 == 0) ? byte >> 4 : byte & 0x0F) : byte);
                }
                at += (bytes + 1) / 2 * 2;
            }
        }
    }

    const Bytes& file_;
    const Header& h_;
    std::int64_t rows_;
    Palette palette_;
    QImage image_;
};

} // namespace

QImage LoadBitmapFile(const std::string& path) {
    return DecodeBitmap(ReadWholeFile(path));
}

QImage DecodeBitmap(std::string_view data) {
    if (data.empty()) {
        return {};
    }
    const Bytes file(data);
    file.require(0, FileHeaderSize);
    if (data[0] != 'B' || data[1] != 'M') {
        throw EInvalidGraphic();
    }
    const Header header = ReadHeader(file);
    Validate(header);
    return Decoder(file, header).decode();
}

} // namespace brenmar
