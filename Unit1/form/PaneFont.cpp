#include "Unit1/form/PaneFont.h"

#include "platform/Cp932.h"

#include <QFontDatabase>

#include <cmath>

namespace brenmar {

QFont DefaultPaneFont() {
    const QString ipaGothic = QStringLiteral("IPAGothic");
    const QString notoMono = QStringLiteral("Noto Sans Mono CJK JP");
    const bool onlyNoto =
        !QFontDatabase::hasFamily(ipaGothic) && QFontDatabase::hasFamily(notoMono);
    QFont font(onlyNoto ? notoMono : ipaGothic);
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(12);
    return font;
}

QFont Zoomed(const QFont& base, int percent) {
    QFont font = base;
    const double scale = percent / 100.0;
    if (base.pixelSize() > 0) {
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(base.pixelSize() * scale))));
    } else {
        font.setPointSizeF(std::max(1.0, base.pointSizeF() * scale));
    }
    return font;
}

QFont KeptPaneFont(const std::optional<Text>& described) {
    QFont font;
    if (described && font.fromString(Cp932ToUnicode(*described).text)) {
        return font;
    }
    return DefaultPaneFont();
}

Text DescribePaneFont(const QFont& font) {
    return UnicodeToCp932(font.toString());
}

} // namespace brenmar
