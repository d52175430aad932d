#pragma once

#include <QIcon>
#include <QString>

namespace brenmar {

// The pictures built into the program. The resource data sits in a static library, so it is
// registered by a call that also pulls it into every program that uses it; registering it again
// changes nothing.
void RegisterBuiltInPictures();

// The window icon, 32 x 32 in 256 colours.
inline const QString IconPicture = QStringLiteral(":/pictures/icon.png");
// The designed logo, 109 x 39, with no background of its own.
inline const QString LogoPicture = QStringLiteral(":/pictures/logo.png");
// The toolbar image at `index` (0 to 8), 16 x 16 with transparency.
QString ToolbarPicture(int index);

// The picture at `path` together with its drawings for screens of 2 and 3 device pixels a
// pixel ("name@2x.png", "name@3x.png"), from which the toolkit takes the sharpest.
QIcon SharpPicture(const QString& path);
// The window icon in every size it is drawn in, from 16 x 16 to 256 x 256.
QIcon ApplicationIcon();

} // namespace brenmar
