#pragma once

#include "text/Text.h"

#include <cstdint>

namespace brenmar {

// Shift_JIS code of the JIS X 0208 pair in bits 0-15 of code, or 0 for an invalid pair.
std::uint16_t JisToSjis(std::uint32_t code);

// One received line with every ISO-2022-JP two-byte run turned into Shift_JIS.
Text DecodeJisText(TextView text);

} // namespace brenmar
