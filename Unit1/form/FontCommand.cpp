#include "Unit1/form/FontCommand.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QStyledItemDelegate>

namespace brenmar {
namespace {

// The dialog lists installed faces only; a face that stands in for one that is not installed
// is what it has to select, or it would fall back to a face that nobody chose.
QFont AsShown(const QFont& font) {
    QFont shown = font;
    shown.setFamilies({QFontInfo(font).family()});
    return shown;
}

// Style names as the font files spell them ("Regular"), shown through the translations.
QString StyleShown(const QString& name) {
    return QCoreApplication::translate("QFontDatabase", name.toUtf8().constData());
}

class StyleNameDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale&) const override {
        return StyleShown(value.toString());
    }
};

// Qt's font dialog lists a face's styles by the names in its files, which no translation
// reaches, and its sample is Latin. The list and the field above it show the styles in
// Japanese (the names the dialog chooses by stay as they are), and the sample is Japanese.
void ShowInJapanese(QFontDialog& dialog) {
    const auto lists = dialog.findChildren<QListView*>(QString(), Qt::FindDirectChildrenOnly);
    if (lists.size() == 3) { // family, style, size
        QListView* styles = lists[1];
        styles->setItemDelegate(new StyleNameDelegate(styles));
        for (QLineEdit* field :
             dialog.findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (field->focusProxy() == styles) {
                QObject::connect(
                    field, &QLineEdit::textChanged, field,
                    [field](const QString& text) { field->setText(StyleShown(text)); });
                field->setText(StyleShown(field->text()));
            }
        }
    }
    for (auto* sample : dialog.findChildren<QGroupBox*>()) {
        if (auto* text = sample->findChild<QLineEdit*>()) {
            text->setText(QFontDatabase::writingSystemSample(QFontDatabase::Japanese));
        }
    }
}

} // namespace

FontDialog::FontDialog(const QFont& initial, QWidget* owner)
    : QObject(owner), owner_(owner), font_(initial) {}

bool FontDialog::execute() {
    QFontDialog dialog(owner_);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setCurrentFont(AsShown(font_));
    ShowInJapanese(dialog);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    font_ = dialog.selectedFont();
    return true;
}

} // namespace brenmar
