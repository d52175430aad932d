#include "find/Cp932Encoder.h"

#include <iconv.h>

namespace brenmar {
namespace {

class Converter {
  public:
    Converter() : handle_(iconv_open("CP932", "UTF-32LE")) {}
    ~Converter() {
        if (valid()) {
            iconv_close(handle_);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // Appends the character's bytes; false when it has none.
    bool append(char32_t character, Text& out) {
        char in[4];
        for (std::size_t i = 0; i < sizeof in; ++i) {
            in[i] = static_cast<char>(character >> (8 * i) & 0xFF);
        }
        char written[8];
        char* inPos = in;
        char* outPos = written;
        std::size_t inLeft = sizeof in;
        std::size_t outLeft = sizeof written;
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(handle_, &inPos, &inLeft, &outPos, &outLeft) == static_cast<std::size_t>(-1) ||
            inLeft != 0) {
            return false;
        }
        out.append(written, sizeof written - outLeft);
        return true;
    }

  private:
    iconv_t handle_;
};

} // namespace

std::optional<Text> Cp932Of(std::u32string_view characters) {
    Converter converter;
    Text bytes;
    for (const char32_t character : characters) {
        if (character < 0x80) {
            bytes.push_back(static_cast<char>(character));
        } else if (!converter.valid() || !converter.append(character, bytes)) {
            return std::nullopt;
        }
    }
    return bytes;
}

} // namespace brenmar
