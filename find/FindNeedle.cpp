#include "find/FindNeedle.h"

#include "find/UnicodeText.h"
#include "text/Cp932Codec.h"
#include "text/Cp932Text.h"

#include <algorithm>

namespace brenmar {
namespace {

bool IsAsciiLetter(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

// The places of ASCII letters that stand as characters of their own: in code page 932 a letter's
// value may also be the second byte of a pair, which is never folded.
std::vector<bool> FoldablePlaces(TextView bytes, DisplayEncoding encoding, bool matchCase) {
    std::vector<bool> foldable(bytes.size(), false);
    if (matchCase) {
        return foldable;
    }
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (encoding == DisplayEncoding::Cp932 && IsCp932LeadByte(byte) && at + 1 < bytes.size() &&
            IsCp932TrailByte(static_cast<unsigned char>(bytes[at + 1]))) {
            ++at;
        } else {
            foldable[at] = IsAsciiLetter(byte);
        }
    }
    return foldable;
}

} // namespace

FindNeedle::FindNeedle(std::u16string_view typed, bool matchCase) {
    if (typed.empty() || typed.find_first_of(u"\r\n") != std::u16string_view::npos) {
        return;
    }
    const std::u32string characters = CodePointsOf(typed);
    const Text utf8 = Utf8Of(characters);
    const std::optional<Text> cp932 = Cp932Of(characters);
    const auto add = [this, matchCase](const Text& bytes, DisplayEncoding encoding, bool any) {
        forms_.push_back(
            {ByteSearch(bytes, FoldablePlaces(bytes, encoding, matchCase)), encoding, any});
    };
    if (cp932 == utf8) {
        add(utf8, DisplayEncoding::Utf8, true);
        return;
    }
    if (cp932) {
        add(*cp932, DisplayEncoding::Cp932, false);
    }
    add(utf8, DisplayEncoding::Utf8, false);
}

FindNeedle FindNeedle::OfBytes(TextView bytes, DisplayEncoding encoding, bool matchCase) {
    FindNeedle needle;
    if (bytes.empty() || bytes.find("\r\n") != TextView::npos) {
        return needle;
    }
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char byte) {
        return static_cast<unsigned char>(byte) < 0x80;
    });
    needle.forms_.push_back({ByteSearch(bytes, FoldablePlaces(bytes, encoding, matchCase)),
                             ascii ? DisplayEncoding::Utf8 : encoding, ascii,
                             bytes.front() == '\n' || bytes.back() == '\r'});
    return needle;
}

bool FindNeedle::walksFromAnywhere() const {
    return std::none_of(forms_.begin(), forms_.end(),
                        [](const Form& form) { return form.search.overlapsItself(); });
}

} // namespace brenmar
