#include "Unit1/form/EditActions.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QWidget>

#include <utility>

namespace brenmar {
namespace {

bool ClipboardHoldsText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && data->hasText();
}

} // namespace

StandardEditActions::StandardEditActions(QWidget* window, const Actions& actions)
    : window_(window), actions_(actions) {
    const std::pair<QAction*, EditCommand> commands[] = {
        {actions_.cut, EditCommand::Cut},
        {actions_.copy, EditCommand::Copy},
        {actions_.paste, EditCommand::Paste},
        {actions_.del, EditCommand::Delete},
        {actions_.selectAll, EditCommand::SelectAll},
        {actions_.undo, EditCommand::Undo},
        {actions_.redo, EditCommand::Redo}};
    for (const auto& [action, command] : commands) {
        connect(action, &QAction::triggered, this,
                [this, action, command] { run(command, action); });
    }
    connect(qApp, &QApplication::focusChanged, this, [this] { followTarget(); });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        clipboardHoldsText_ = ClipboardHoldsText();
        update();
    });
    clipboardHoldsText_ = ClipboardHoldsText();
    followTarget();
}

std::optional<EditTarget> StandardEditActions::target() const {
    return EditTarget::Of(window_->focusWidget());
}

void StandardEditActions::followTarget() {
    const std::optional<EditTarget> now = target();
    QWidget* widget = now ? now->widget() : nullptr;
    if (widget != followed_) {
        for (const auto& connection : targetConnections_) {
            disconnect(connection);
        }
        targetConnections_.clear();
        followed_ = widget;
        if (now) {
            targetConnections_ = now->onChange(this, [this] { update(); });
        }
    }
    update();
}

void StandardEditActions::update() {
    const std::optional<EditTarget> now = target();
    const EditState state = now ? now->state(clipboardHoldsText_) : EditState{};
    const auto enable = [&](QAction* action, EditCommand command) {
        action->setEnabled(now.has_value() && CanDo(command, state));
    };
    enable(actions_.cut, EditCommand::Cut);
    enable(actions_.copy, EditCommand::Copy);
    enable(actions_.del, EditCommand::Delete);
    enable(actions_.paste, EditCommand::Paste);
    enable(actions_.selectAll, EditCommand::SelectAll);
    enable(actions_.undo, EditCommand::Undo);
    enable(actions_.redo, EditCommand::Redo);
}

void StandardEditActions::run(EditCommand command, QAction* action) {
    // The action is brought up to date right before it runs, and runs only when still enabled.
    clipboardHoldsText_ = ClipboardHoldsText();
    update();
    const std::optional<EditTarget> now = target();
    if (!now || !action->isEnabled()) {
        return;
    }
    now->run(command);
    update();
}

} // namespace brenmar
