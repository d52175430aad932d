#include "Unit1/FontCommand.h"

#include <QFontDialog>
#include <QFontInfo>

namespace brenmar {
namespace {

// The dialog lists installed faces only; a face that stands in for one that is not installed
// is what it has to select, or it would fall back to a face that nobody chose.
QFont AsShown(const QFont& font) {
    QFont shown = font;
    shown.setFamilies({QFontInfo(font).family()});
    return shown;
}

} // namespace

FontDialog::FontDialog(const QFont& initial, QWidget* owner)
    : QObject(owner), owner_(owner), font_(initial) {}

bool FontDialog::execute() {
    QFontDialog dialog(owner_);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setCurrentFont(AsShown(font_));
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    font_ = dialog.selectedFont();
    return true;
}

} // namespace brenmar
