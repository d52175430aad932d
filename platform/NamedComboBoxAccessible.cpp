#include "platform/NamedComboBoxAccessible.h"

#include "platform/AccessibleFactory.h"

#include <QAccessibleWidget>
#include <QComboBox>

namespace brenmar {
namespace {

class NamedComboBoxAccessible : public QAccessibleWidget {
  public:
    explicit NamedComboBoxAccessible(QComboBox* box)
        : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value ||
            (kind == QAccessible::Name && box()->accessibleName().isEmpty())) {
            return box()->currentText();
        }
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override {
        if (actionName == showMenuAction() || actionName == pressAction()) {
            box()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

  private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* MakeNamedComboBoxAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String("QComboBox")) {
        return nullptr;
    }
    // The name may be given after the interface is made, so every editable box gets it.
    auto* box = static_cast<QComboBox*>(object);
    return box->isEditable() ? new NamedComboBoxAccessible(box) : nullptr;
}

} // namespace

void InstallNamedComboBoxAccessibility() {
    InstallAccessibleFactoryOnce(MakeNamedComboBoxAccessible);
}

} // namespace brenmar
