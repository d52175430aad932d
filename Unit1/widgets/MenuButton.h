#pragma once

#include <QToolButton>

namespace brenmar {

// A button of the menu toolbar: as wide as its caption and a small margin, as the buttons were
// designed. The toolkit's own hint keeps room for a drop-down arrow that these buttons do not
// show, and with it both rows of bands no longer fit beside the logo in every locale's font.
class MenuButton : public QToolButton {
    Q_OBJECT
  public:
    using QToolButton::QToolButton;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
};

} // namespace brenmar
