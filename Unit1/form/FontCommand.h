#pragma once

#include <QFont>
#include <QObject>

class QWidget;

namespace brenmar {

// The font dialog of a window. It opens on its own font, which is the font it was made with
// until the user confirms another; the font of the control it serves is never read. It uses
// Qt's own dialog on every desktop.
class FontDialog : public QObject {
    Q_OBJECT
  public:
    FontDialog(const QFont& initial, QWidget* owner);

    // Shows the dialog modally. True when the user confirmed a font, which `font()` then is.
    // False when the user cancelled; the font stays as it was.
    bool execute();
    const QFont& font() const { return font_; }

  private:
    QWidget* owner_;
    QFont font_;
};

} // namespace brenmar
