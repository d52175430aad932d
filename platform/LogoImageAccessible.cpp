#include "platform/LogoImageAccessible.h"

#include "platform/AccessibleFactory.h"
#include "platform/LogoImage.h"

#include <QAccessibleWidget>

namespace brenmar {
namespace {

class LogoAccessible : public QAccessibleWidget {
  public:
    explicit LogoAccessible(LogoImage* logo) : QAccessibleWidget(logo, QAccessible::Link) {
        addControllingSignal(QStringLiteral("clicked()"));
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& actionName) override {
        if (actionName == pressAction()) {
            emit static_cast<LogoImage*>(widget())->clicked();
        }
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = true;
        return state;
    }
};

QAccessibleInterface* MakeLogoAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("brenmar::LogoImage")) {
        return new LogoAccessible(static_cast<LogoImage*>(object));
    }
    return nullptr;
}

} // namespace

void InstallLogoAccessibility() {
    InstallAccessibleFactoryOnce(MakeLogoAccessible);
}

} // namespace brenmar
