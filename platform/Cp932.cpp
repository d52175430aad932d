#include "platform/Cp932.h"

#include "text/Cp932Codec.h"

namespace brenmar {

Cp932Decoded Cp932ToUnicode(TextView bytes) {
    Cp932Decoded decoded;
    // Never more characters than bytes.
    decoded.text.resize(static_cast<qsizetype>(bytes.size()));
    const std::size_t length =
        DecodeCp932(bytes, reinterpret_cast<char16_t*>(decoded.text.data()), decoded.roundTrips);
    decoded.text.truncate(static_cast<qsizetype>(length));
    return decoded;
}

Text UnicodeToCp932(QStringView text) {
    return EncodeCp932(std::u16string_view(text.utf16(), static_cast<std::size_t>(text.size())));
}

} // namespace brenmar
