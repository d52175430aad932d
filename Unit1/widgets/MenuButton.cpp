#include "Unit1/widgets/MenuButton.h"

namespace brenmar {
namespace {
// Left and right of the caption together.
constexpr int CaptionMargin = 8;
} // namespace

QSize MenuButton::sizeHint() const {
    const int caption = fontMetrics().size(Qt::TextShowMnemonic, text()).width();
    return {caption + CaptionMargin, QToolButton::sizeHint().height()};
}

} // namespace brenmar
