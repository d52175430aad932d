#include "Unit1/ActionList.h"

#include "Unit1/ImageList.h"

#include <QWidget>

namespace brenmar {
namespace {
constexpr const char* CategoryProperty = "category";
constexpr const char* HintProperty = "hint";
} // namespace

ActionList::ActionList(const ImageList& images, QWidget* window)
    : QObject(window), images_(images), window_(window) {}

QAction* ActionList::add(const ActionSpec& spec) {
    auto* action = new QAction(QString::fromUtf8(spec.caption), this);
    action->setObjectName(QString::fromUtf8(spec.name));
    action->setProperty(CategoryProperty, QString::fromUtf8(spec.category));
    if (spec.hint != nullptr) {
        action->setProperty(HintProperty, QString::fromUtf8(spec.hint));
        action->setToolTip(QString::fromUtf8(spec.hint));
    }
    if (spec.imageIndex >= 0) {
        action->setIcon(images_.icon(spec.imageIndex));
    }
    action->setShortcut(spec.shortcut);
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
