#include "Unit1/form/EditTarget.h"

#include "Unit1/pane/OutputPane.h"

#include <QComboBox>
#include <QLineEdit>

namespace brenmar {

std::optional<EditTarget> EditTarget::Of(QWidget* focused) {
    if (auto* pane = qobject_cast<OutputPane*>(focused)) {
        return EditTarget(pane);
    }
    auto* line = qobject_cast<QLineEdit*>(focused);
    if (line != nullptr && qobject_cast<QComboBox*>(line->parentWidget()) == nullptr) {
        return EditTarget(line);
    }
    return std::nullopt;
}

QWidget* EditTarget::widget() const {
    return std::visit([](auto* control) -> QWidget* { return control; }, control_);
}

EditState EditTarget::state(bool clipboardHoldsText) const {
    if (auto* const* line = std::get_if<QLineEdit*>(&control_)) {
        return {(*line)->hasSelectedText(), !(*line)->text().isEmpty(), (*line)->isUndoAvailable(),
                (*line)->isRedoAvailable(), clipboardHoldsText};
    }
    return std::get<OutputPane*>(control_)->editState(clipboardHoldsText);
}

void EditTarget::run(EditCommand command) const {
    if (OutputPane* const* pane = std::get_if<OutputPane*>(&control_)) {
        (*pane)->run(command);
        return;
    }
    QLineEdit* line = std::get<QLineEdit*>(control_);
    switch (command) {
    case EditCommand::Undo:
        line->undo();
        break;
    case EditCommand::Redo:
        line->redo();
        break;
    case EditCommand::Cut:
        line->cut();
        break;
    case EditCommand::Copy:
        line->copy();
        break;
    case EditCommand::Paste:
        line->paste();
        break;
    case EditCommand::Delete:
        line->del();
        break;
    case EditCommand::SelectAll:
        line->selectAll();
        break;
    default:
        // The pane's own keys: a line edit takes its keys itself.
        break;
    }
}

std::vector<QMetaObject::Connection>
EditTarget::onChange(QObject* context, const std::function<void()>& changed) const {
    if (auto* const* line = std::get_if<QLineEdit*>(&control_)) {
        return {QObject::connect(*line, &QLineEdit::selectionChanged, context, changed),
                QObject::connect(*line, &QLineEdit::textChanged, context, changed)};
    }
    OutputPane* pane = std::get<OutputPane*>(control_);
    return {QObject::connect(pane, &OutputPane::selectionChanged, context, changed),
            QObject::connect(pane, &OutputPane::textChanged, context, changed),
            QObject::connect(pane, &OutputPane::undoAvailable, context, changed)};
}

} // namespace brenmar
