#pragma once

#include <QString>

namespace brenmar {

// The pictures built into the program. The resource data sits in a static library, so it is
// registered by a call that also pulls it into every program that uses it; registering it again
// changes nothing.
void RegisterBuiltInPictures();

// The window icon, 32 x 32.
inline const QString IconPicture = QStringLiteral(":/pictures/icon.png");
// The designed logo, 109 x 39 at 24 bits per pixel.
inline const QString LogoPicture = QStringLiteral(":/pictures/logo.bmp");
// The toolbar image at `index` (0 to 8), 16 x 16 with transparency.
QString ToolbarPicture(int index);

} // namespace brenmar
