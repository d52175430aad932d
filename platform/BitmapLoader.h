#pragma once

#include <QImage>

#include <string>
#include <string_view>

namespace brenmar {

// Loads a Windows bitmap file as the logo picture does: EFOpenError when the file cannot be
// opened, else what DecodeBitmap gives for its bytes.
QImage LoadBitmapFile(const std::string& path);

// The picture held by the bytes of a Windows bitmap file: EReadError when they end inside the
// file header, the bitmap header, the colour table or the pixels, EInvalidGraphic when they are
// not a valid bitmap. No bytes are a valid empty picture (a null image). Uncompressed pixels
// are checked to be there before the picture is made, so the picture never needs more memory
// than 32 times the bytes; a run-length coded one is limited to 2^24 pixels.
QImage DecodeBitmap(std::string_view bytes);

} // namespace brenmar
