#pragma once

#include <QImage>

#include <string>

namespace brenmar {

// Loads a Windows bitmap file as the logo picture does: EFOpenError when the file cannot be
// opened, EReadError when it ends inside its file header or colour table, EInvalidGraphic when
// it is not a valid bitmap. An empty file is a valid empty picture (a null image).
QImage LoadBitmapFile(const std::string& path);

} // namespace brenmar
