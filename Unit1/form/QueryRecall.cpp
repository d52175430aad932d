#include "Unit1/form/QueryRecall.h"

#include "platform/Cp932.h"
#include "platform/ErrorDisplay.h"
#include "platform/Settings.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStringListModel>

#include <algorithm>
#include <memory>

namespace brenmar {

QueryRecall::QueryRecall(QLineEdit& box, std::string path, std::function<void()> start,
                         std::function<void(const Text& server)> showServer)
    : QObject(&box), box_(box), start_(std::move(start)), showServer_(std::move(showServer)),
      history_(std::move(path)), entries_(new QStringListModel(this)),
      completer_(new QCompleter(this)),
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

void QueryRecall::recordSent(const Text& query, const Text& server) {
    if (history_.record(query, server)) {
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
            const Text query = UnicodeToCp932(picked.data().toString());
            const auto& entries = history_.entries();
            const auto found = std::find(entries.begin(), entries.end(), query);
            if (found != entries.end()) {
                showEntry(static_cast<std::size_t>(found - entries.begin()));
            } else {
                box_.setText(picked.data().toString());
            }
        }
        GuardEvent(start_);
        return true;
    }
    return false;
}

void QueryRecall::stepOlder() {
    const bool fromDraft = !step_.shown().has_value();
    if (fromDraft) {
        // Another running copy may have sent queries since.
        if (history_.refresh()) {
            historyChanged();
        }
        draft_ = box_.text();
    }
    std::optional<std::size_t> entry = step_.older(history_.entries().size());
    // The box still shows the query just sent: the first Up shows the one before it.
    if (fromDraft && entry && history_.entries()[*entry] == UnicodeToCp932(draft_)) {
        entry = step_.older(history_.entries().size());
        if (!entry) {
            step_.reset();
            return;
        }
    }
    if (entry) {
        showEntry(*entry);
    }
}

void QueryRecall::showEntry(std::size_t entry) {
    box_.setText(Cp932ToUnicode(history_.entries()[entry]).text);
    if (!history_.servers()[entry].empty()) {
        showServer_(history_.servers()[entry]);
    }
}

void QueryRecall::stepNewer() {
    if (!step_.newer()) {
        return;
    }
    const std::optional<std::size_t> entry = step_.shown();
    if (entry) {
        showEntry(*entry);
    } else {
        box_.setText(draft_);
    }
}

// The history goes for good: the user says so first, and only a button named for it does.
bool QueryRecall::clearConfirmed() {
    QMessageBox ask(QMessageBox::Question, QString::fromUtf8(ProductName),
                    QString::fromUtf8("送った検索の履歴 %1 件をすべて消去しますか?")
                        .arg(history_.entries().size()),
                    QMessageBox::NoButton, box_.window());
    QPushButton* erase = ask.addButton(QString::fromUtf8("消去"), QMessageBox::DestructiveRole);
    QPushButton* keep = ask.addButton(QString::fromUtf8("キャンセル"), QMessageBox::RejectRole);
    ask.setDefaultButton(keep);
    ask.setEscapeButton(keep);
    ask.exec();
    return ask.clickedButton() == erase;
}

void QueryRecall::clear() {
    if (!clearConfirmed()) {
        return;
    }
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
