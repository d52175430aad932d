#include "Unit1/form/QueryRecall.h"

#include "platform/Cp932.h"
#include "platform/ErrorDisplay.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStringListModel>

#include <memory>

namespace brenmar {

QueryRecall::QueryRecall(QLineEdit& box, std::string path, std::function<void()> start)
    : QObject(&box), box_(box), start_(std::move(start)), history_(std::move(path)),
      entries_(new QStringListModel(this)), completer_(new QCompleter(this)),
      clearAction_(new QAction(QString::fromUtf8("履歴を消去"), this)) {
    clearAction_->setObjectName(QStringLiteral("ClearQueryHistory"));
    connect(clearAction_, &QAction::triggered, this, [this] { GuardEvent([this] { clear(); }); });

    completer_->setModel(entries_);
    completer_->setCompletionMode(QCompleter::PopupCompletion);
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    completer_->setModelSorting(QCompleter::UnsortedModel);
    box_.setCompleter(completer_);
    // Enter in the drop-down sends, as Enter in the box does; the completer's own filter would
    // only take the entry. Filters installed later are asked first.
    completer_->popup()->installEventFilter(this);
    box_.installEventFilter(this);
    box_.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&box_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const std::unique_ptr<QMenu> menu(makeContextMenu());
        menu->exec(box_.mapToGlobal(at));
    });
    historyChanged();
}

void QueryRecall::recordSent(const Text& query) {
    if (history_.record(query)) {
        historyChanged();
    }
}

QMenu* QueryRecall::makeContextMenu() {
    QMenu* menu = box_.createStandardContextMenu();
    menu->addSeparator();
    clearAction_->setEnabled(!history_.entries().empty());
    menu->addAction(clearAction_);
    return menu;
}

bool QueryRecall::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (watched == &box_ && plain && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        GuardEvent([&] { key->key() == Qt::Key_Up ? stepOlder() : stepNewer(); });
        return true;
    }
    if (watched == completer_->popup() && plain &&
        (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        const QModelIndex picked = completer_->popup()->currentIndex();
        completer_->popup()->hide();
        if (picked.isValid()) {
            box_.setText(picked.data().toString());
        }
        GuardEvent(start_);
        return true;
    }
    return false;
}

void QueryRecall::stepOlder() {
    const bool fromDraft = !step_.shown().has_value();
    const std::optional<std::size_t> entry = step_.older(history_.entries().size());
    if (!entry) {
        return;
    }
    if (fromDraft) {
        draft_ = box_.text();
    }
    box_.setText(Cp932ToUnicode(history_.entries()[*entry]).text);
}

void QueryRecall::stepNewer() {
    if (!step_.newer()) {
        return;
    }
    const std::optional<std::size_t> entry = step_.shown();
    box_.setText(entry ? Cp932ToUnicode(history_.entries()[*entry]).text : draft_);
}

void QueryRecall::clear() {
    history_.clear();
    step_.reset();
    historyChanged();
}

void QueryRecall::historyChanged() {
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(history_.entries().size()));
    for (const Text& entry : history_.entries()) {
        shown << Cp932ToUnicode(entry).text;
    }
    entries_->setStringList(shown);
}

} // namespace brenmar
