#include "Unit1/widgets/ActionList.h"

#include "Unit1/widgets/ImageList.h"

#include <QWidget>

namespace brenmar {
namespace {
constexpr const char* CategoryProperty = "category";
constexpr const char* HintProperty = "hint";
} // namespace

ActionList::ActionList(const ImageList& images, QWidget* window)
    : QObject(window), images_(images), window_(window) {}

QAction* ActionList::add(const ActionSettings& settings) {
    auto* action = new QAction(QString::fromUtf8(settings.caption), this);
    action->setObjectName(QString::fromUtf8(settings.name));
    action->setProperty(CategoryProperty, QString::fromUtf8(settings.category));
    if (settings.hint != nullptr) {
        action->setProperty(HintProperty, QString::fromUtf8(settings.hint));
        action->setToolTip(QString::fromUtf8(settings.hint));
    }
    if (settings.imageIndex >= 0) {
        action->setIcon(images_.icon(settings.imageIndex));
    }
    QList<QKeySequence> shortcuts;
    if (!settings.shortcut.isEmpty()) {
        shortcuts << settings.shortcut;
    }
    action->setShortcuts(shortcuts + settings.otherShortcuts);
    window_->addAction(action);
    actions_.push_back(action);
    return action;
}

QString ActionList::category(const QAction* action) {
    return action->property(CategoryProperty).toString();
}

QString ActionList::hint(const QAction* action) {
    return action->property(HintProperty).toString();
}

} // namespace brenmar
