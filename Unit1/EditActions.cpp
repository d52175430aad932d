#include "Unit1/EditActions.h"

#include "Unit1/pane/OutputPane.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>

namespace brenmar {
namespace {

struct TargetState {
    bool hasSelection = false;
    bool hasText = false;
    bool canUndo = false;
};

TargetState StateOf(QWidget* target) {
    if (auto* line = qobject_cast<QLineEdit*>(target)) {
        return {line->hasSelectedText(), !line->text().isEmpty(), line->isUndoAvailable()};
    }
    if (auto* pane = qobject_cast<OutputPane*>(target)) {
        return {pane->hasSelection(), !pane->isEmpty(), pane->isUndoAvailable()};
    }
    return {};
}

bool ClipboardHoldsText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && data->hasText();
}

} // namespace

QWidget* EditActionTarget(QWidget* focused) {
    if (qobject_cast<OutputPane*>(focused) != nullptr) {
        return focused;
    }
    if (qobject_cast<QLineEdit*>(focused) != nullptr &&
        qobject_cast<QComboBox*>(focused->parentWidget()) == nullptr) {
        return focused;
    }
    return nullptr;
}

StandardEditActions::StandardEditActions(QWidget* window, const Actions& actions)
    : window_(window), actions_(actions) {
    for (QAction* action : {actions_.cut, actions_.copy, actions_.paste, actions_.del,
                            actions_.selectAll, actions_.undo}) {
        connect(action, &QAction::triggered, this, [this, action] { run(action); });
    }
    connect(qApp, &QApplication::focusChanged, this, [this] { followTarget(); });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        clipboardHoldsText_ = ClipboardHoldsText();
        update();
    });
    clipboardHoldsText_ = ClipboardHoldsText();
    followTarget();
}

QWidget* StandardEditActions::target() const {
    return EditActionTarget(window_->focusWidget());
}

void StandardEditActions::followTarget() {
    QWidget* now = target();
    if (now != followed_) {
        for (const auto& connection : targetConnections_) {
            disconnect(connection);
        }
        targetConnections_.clear();
        followed_ = now;
        if (auto* line = qobject_cast<QLineEdit*>(now)) {
            targetConnections_.push_back(
                connect(line, &QLineEdit::selectionChanged, this, [this] { update(); }));
            targetConnections_.push_back(
                connect(line, &QLineEdit::textChanged, this, [this] { update(); }));
        } else if (auto* pane = qobject_cast<OutputPane*>(now)) {
            targetConnections_.push_back(
                connect(pane, &OutputPane::selectionChanged, this, [this] { update(); }));
            targetConnections_.push_back(
                connect(pane, &OutputPane::textChanged, this, [this] { update(); }));
            targetConnections_.push_back(
                connect(pane, &OutputPane::undoAvailable, this, [this] { update(); }));
        }
    }
    update();
}

void StandardEditActions::update() {
    QWidget* now = target();
    const TargetState state = StateOf(now);
    const bool exists = now != nullptr;
    actions_.cut->setEnabled(exists && state.hasSelection);
    actions_.copy->setEnabled(exists && state.hasSelection);
    actions_.del->setEnabled(exists && state.hasSelection);
    actions_.paste->setEnabled(exists && clipboardHoldsText_);
    actions_.selectAll->setEnabled(exists && state.hasText);
    actions_.undo->setEnabled(exists && state.canUndo);
}

void StandardEditActions::run(QAction* action) {
    // The action is brought up to date right before it runs, and runs only when still enabled.
    clipboardHoldsText_ = ClipboardHoldsText();
    update();
    QWidget* now = target();
    if (now == nullptr || !action->isEnabled()) {
        return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(now)) {
        if (action == actions_.cut) {
            line->cut();
        } else if (action == actions_.copy) {
            line->copy();
        } else if (action == actions_.paste) {
            line->paste();
        } else if (action == actions_.del) {
            line->del();
        } else if (action == actions_.selectAll) {
            line->selectAll();
        } else if (action == actions_.undo) {
            line->undo();
        }
    } else if (auto* pane = qobject_cast<OutputPane*>(now)) {
        if (action == actions_.cut) {
            pane->cut();
        } else if (action == actions_.copy) {
            pane->copy();
        } else if (action == actions_.paste) {
            pane->paste();
        } else if (action == actions_.del) {
            pane->deleteSelection();
        } else if (action == actions_.selectAll) {
            pane->selectAll();
        } else if (action == actions_.undo) {
            pane->undo();
        }
    }
    update();
}

} // namespace brenmar
